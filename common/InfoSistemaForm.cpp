/*
 * Gathers system facts into caption/value rows: operating system, processor, memory, first screen,
 * folders and locale separators. Both the dialog and the text report read these rows from
 * RigheInfoSistema, so they list the same values. The dialog shows the rows in a read-only
 * two-column table sized to fit them, and a double click copies a row's value to the clipboard.
 * The report skips the empty separator rows and the serial-number row.
 */
#include "InfoSistemaForm.h"

#include "Ambiente.h"
#include "Settaggi.h"
#include "system/SystemInfo.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QSysInfo>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kNonDisponibile = QStringLiteral("Non disponibile");

// Takes the text after the colon of the first "model name" line in /proc/cpuinfo. When that file
// cannot be opened or has no such line, the processor architecture name is returned instead.
QString NomeProcessore()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (f.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> righe = f.readAll().split('\n');
        for (const QByteArray& riga : righe) {
            if (riga.startsWith("model name")) {
                const int dp = riga.indexOf(':');
                if (dp >= 0)
                    return QString::fromUtf8(riga.mid(dp + 1)).trimmed();
            }
        }
    }
    return QSysInfo::currentCpuArchitecture();
}

QString Megabyte(qint64 byte)
{
    // Converts bytes to mebibytes (1048576 = 2^20), rounded half away from zero: 1572864 bytes is
    // 1.5, which shows as "2 Mb.".
    return QString::number(std::llround(double(byte) / 1048576.0)) + QStringLiteral(" Mb.");
}

} // namespace

QString DescriviSeparatore(const QString& separatore)
{
    if (separatore == QLatin1String("."))
        return separatore + QStringLiteral(" (punto)");
    if (separatore == QLatin1String(","))
        return separatore + QStringLiteral(" (virgola)");
    // Any other separator shows its UTF-16 code, e.g. a non-breaking space is followed by "
    // (160)". An empty separator gives code 0.
    const uint codice = separatore.isEmpty() ? 0 : separatore.at(0).unicode();
    return separatore + QStringLiteral(" (") + QString::number(codice) + QLatin1Char(')');
}

QList<QPair<QString, QString>> RigheInfoSistema()
{
    const sysinfo::Memory memoria = sysinfo::memory();
    const QList<sysinfo::Screen> schermi = sysinfo::screens();
    // Only the first screen's size is reported; with no screen the value is the fixed "not
    // available" text.
    const QString risoluzione = schermi.isEmpty()
        ? kNonDisponibile
        : QString::number(schermi.first().geometry.width()) + QStringLiteral(" x ")
            + QString::number(schermi.first().geometry.height());
    const QLocale locale;
    const QString bde = VersioneBDE();
    return {
        {QStringLiteral("Sistema operativo"), NomeSistemaOperativo().trimmed()},
        {QStringLiteral("Numero seriale"), kNonDisponibile},
        {},
        {QStringLiteral("CPU"), NomeProcessore()},
        {QStringLiteral("Memoria totale"), Megabyte(memoria.totalBytes)},
        {QStringLiteral("Memoria disponibile"), Megabyte(memoria.availableBytes)},
        {},
        {QStringLiteral("Risoluzione schermo"), risoluzione},
        {},
        {QStringLiteral("Internet Explorer"), kNonDisponibile},
        {QStringLiteral("BDE"), bde.isEmpty() ? kNonDisponibile : bde},
        {QStringLiteral("ADO"), kNonDisponibile},
        {},
        {QStringLiteral("Cartella temporanea utente"), QDir::toNativeSeparators(QDir::tempPath())},
        {QStringLiteral("Cartella eseguibile (BinPath)"), Settaggi::BinPath},
        {QStringLiteral("Cartella common (CommonPath)"), Settaggi::CommonPath},
        {},
        {QStringLiteral("Separatore decimale"), DescriviSeparatore(locale.decimalPoint())},
        {QStringLiteral("Separatore migliaia"), DescriviSeparatore(locale.groupSeparator())},
    };
}

void ReportSistema(bool urlEncoded, QString& testo)
{
    // "%0D%0A" is CR LF in percent-encoding, so the report can be placed into a URL.
    const QString fine = urlEncoded ? QStringLiteral("%0D%0A") : QStringLiteral("\r\n");
    // Clearing first means the report replaces any earlier content of testo rather than being
    // appended to it.
    testo.clear();
    for (const auto& [caption, valore] : RigheInfoSistema()) {
        if (caption.isEmpty() || caption == QLatin1String("Numero seriale"))
            continue;
        testo += caption + QStringLiteral(": ") + valore + fine;
    }
}

TInfoSistemaForm::TInfoSistemaForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InfoSistemaForm"));
    setWindowTitle(QStringLiteral("Informazioni di sistema"));
    resize(620, 520);
    auto* colonna = new QVBoxLayout(this);
    ListaInfo = new QTableWidget(this);
    ListaInfo->setObjectName(QStringLiteral("ListaInfo"));
    ListaInfo->setColumnCount(2);
    ListaInfo->horizontalHeader()->hide();
    ListaInfo->verticalHeader()->hide();
    ListaInfo->horizontalHeader()->setStretchLastSection(true);
    ListaInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListaInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListaInfo->setSelectionMode(QAbstractItemView::SingleSelection);
    ListaInfo->setShowGrid(false);
    const auto righe = RigheInfoSistema();
    ListaInfo->setRowCount(righe.size());
    for (int i = 0; i < righe.size(); ++i) {
        ListaInfo->setItem(i, 0, new QTableWidgetItem(righe.at(i).first));
        ListaInfo->setItem(i, 1, new QTableWidgetItem(righe.at(i).second));
    }
    ListaInfo->resizeColumnToContents(0);
    ListaInfo->resizeRowsToContents();
    // Tall enough for every row, within the screen.
    int altezza = 2 * ListaInfo->frameWidth();
    for (int i = 0; i < ListaInfo->rowCount(); ++i)
        altezza += ListaInfo->rowHeight(i);
    // This is a minimum only: the table still grows with the dialog through its stretch factor,
    // and beyond 560 pixels it scrolls.
    ListaInfo->setMinimumHeight(qMin(altezza, 560));
    connect(ListaInfo, &QTableWidget::cellDoubleClicked, this, [this](int riga, int) {
        // Only column 1, the value, is copied, whichever cell of the row was clicked; a separator
        // row copies an empty text.
        if (const QTableWidgetItem* valore = ListaInfo->item(riga, 1))
            QApplication::clipboard()->setText(valore->text());
    });
    colonna->addWidget(ListaInfo, 1);
    auto* pulsanti = new QDialogButtonBox(this);
    // The only button has the reject role, so the button, Esc and the window's close button all
    // end the dialog the same way.
    pulsanti->addButton(QStringLiteral("Chiudi"), QDialogButtonBox::RejectRole);
    connect(pulsanti, &QDialogButtonBox::rejected, this, &QDialog::reject);
    colonna->addWidget(pulsanti);
}

void EseguiInfoSistema()
{
    // The dialog is modal and lives on the stack, so it is destroyed as soon as exec returns.
    TInfoSistemaForm form(ui::dialogParent());
    form.exec();
}
