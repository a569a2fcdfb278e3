#include "Immagini.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QStyle>

namespace {

struct Disegno {
    QColor colore;
    QString sigla;
};

QIcon disegna(const Disegno& d)
{
    QIcon icona;
    for (int lato : {16, 32}) {
        QPixmap pix(lato, lato);
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(d.colore.darker(140));
        p.setBrush(d.colore);
        p.drawRoundedRect(QRectF(0.5, 0.5, lato - 1, lato - 1), lato / 6.0, lato / 6.0);
        QFont f = QApplication::font();
        f.setBold(true);
        f.setPixelSize(d.sigla.size() > 1 ? lato * 4 / 10 : lato * 6 / 10);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, lato, lato), Qt::AlignCenter, d.sigla);
        p.end();
        icona.addPixmap(pix);
    }
    return icona;
}

} // namespace

void ImpostaTemaIcone()
{
    // Without a desktop session Qt knows no theme: take the one the package
    // script installs. A theme the desktop chose is kept.
    const QString provato = QStringLiteral("document-open");
    // Some platforms (offscreen, minimal) give no search path but Qt's own resources.
    QStringList percorsi = QIcon::themeSearchPaths();
    for (const QString& dati : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icone = QDir(dati).filePath(QStringLiteral("icons"));
        if (!percorsi.contains(icone) && QFileInfo(icone).isDir())
            percorsi << icone;
    }
    QIcon::setThemeSearchPaths(percorsi);
    if (QIcon::themeName().isEmpty() || !QIcon::hasThemeIcon(provato)) {
        QIcon::setThemeName(QStringLiteral("Adwaita"));
        if (!QIcon::hasThemeIcon(provato))
            QIcon::setThemeName(QStringLiteral("hicolor"));
    }
}

QIcon Immagine(int numero)
{
    using namespace Immagini;
    // Full-colour names of the freedesktop naming specification, first found wins.
    static const QHash<int, QStringList> tema = {
        {Taglia, {"edit-cut"}},
        {Copia, {"edit-copy"}},
        {Incolla, {"edit-paste"}},
        {Duplica, {"insert-object", "edit-copy"}},
        {Appendi, {"list-add"}},
        {Inserisci, {"insert-text", "list-add"}},
        {Elimina, {"edit-delete"}},
        {SpostaGiu, {"go-down"}},
        {SpostaSu, {"go-up"}},
        {UniformaFont, {"preferences-desktop-font", "font-x-generic"}},
        {Componi, {"x-office-document"}},
        {Trova, {"edit-find"}},
        {TrovaProssimo, {"system-search", "edit-find"}},
        {TrovaNelTesto, {"edit-find-replace"}},
        {Verifica, {"emblem-default"}},
        {DatiMancanti, {"dialog-warning"}},
        {Precedente, {"go-previous"}},
        {Successivo, {"go-next"}},
        {Ortografia, {"tools-check-spelling"}},
        {Note, {"accessories-text-editor"}},
        {Variabili, {"accessories-dictionary"}},
        {ComponiDebug, {"utilities-terminal"}},
        {Stampa, {"document-print"}},
        {Nuovo, {"document-new"}},
        {Apri, {"document-open"}},
        {Chiudi, {"window-close"}},
        {Salva, {"document-save"}},
        {Esci, {"application-exit", "system-log-out"}},
        {About, {"help-about"}},
        {DaModello, {"x-office-document-template", "text-x-generic-template"}},
        {SalvaConNome, {"document-save-as"}},
        {Archivio, {"folder-documents"}},
        {Relazioni, {"insert-link"}},
        {Listini, {"x-office-spreadsheet"}},
        {Impostazioni, {"preferences-system"}},
        {Converti, {"document-revert"}},
        {AutoUpdate, {"system-software-update", "view-refresh"}},
        {InfoSistema, {"computer"}},
        {FinestreOriz, {"preferences-system-windows"}},
        {FinestreVert, {"preferences-system-windows"}},
        {FinestreCasc, {"preferences-system-windows"}},
        {Computo, {"accessories-calculator"}},
        {Autocomposizione, {"system-run"}},
        {GalleriaAutocomposizione, {"system-run"}},
        {GalleriaModelli, {"folder-templates"}},
        {Domande, {"dialog-question"}},
        {ModelliDefault, {"text-x-generic-template"}},
        {Web, {"network-server"}},
        {Cloud, {"folder-remote"}},
        {Help, {"help-contents", "help-browser"}},
        {Assistenza, {"help-faq"}},
        {AssistenzaRemota, {"preferences-desktop-remote-desktop"}},
        {Novita, {"software-update-available"}},
        {Recente, {"document-open-recent"}},
        {DatabaseBrowser, {"x-office-address-book"}},
        {CalcolatriceDate, {"x-office-calendar"}},
        {CartelleTemporanee, {"user-trash"}},
        {Compatta, {"package-x-generic"}},
        {Finestre, {"preferences-system-windows"}},
        {Tabelle, {"x-office-spreadsheet"}},
        {Cartella, {"folder"}},
        {Computer, {"computer"}},
    };
    static const QHash<int, QStyle::StandardPixmap> standard = {
        {Nuovo, QStyle::SP_FileIcon},
        {Apri, QStyle::SP_DialogOpenButton},
        {Salva, QStyle::SP_DialogSaveButton},
        {Chiudi, QStyle::SP_DialogCloseButton},
        {Esci, QStyle::SP_DialogCancelButton},
        {SpostaSu, QStyle::SP_ArrowUp},
        {SpostaGiu, QStyle::SP_ArrowDown},
        {Precedente, QStyle::SP_ArrowBack},
        {Successivo, QStyle::SP_ArrowForward},
        {Elimina, QStyle::SP_TrashIcon},
        {About, QStyle::SP_MessageBoxInformation},
        {InfoSistema, QStyle::SP_ComputerIcon},
        {Computer, QStyle::SP_ComputerIcon},
        {Cartella, QStyle::SP_DirIcon},
        {Help, QStyle::SP_DialogHelpButton},
        {AutoUpdate, QStyle::SP_BrowserReload},
        {Recente, QStyle::SP_FileIcon},
    };
    static const QHash<int, Disegno> disegni = {
        {Taglia, {QColor(0x9c, 0x27, 0xb0), QStringLiteral("X")}},
        {Copia, {QColor(0x3f, 0x51, 0xb5), QStringLiteral("C")}},
        {Incolla, {QColor(0x00, 0x96, 0x88), QStringLiteral("V")}},
        {Duplica, {QColor(0x60, 0x7d, 0x8b), QStringLiteral("D")}},
        {Appendi, {QColor(0x43, 0xa0, 0x47), QStringLiteral("+")}},
        {Inserisci, {QColor(0x7c, 0xb3, 0x42), QStringLiteral("I")}},
        {UniformaFont, {QColor(0x79, 0x55, 0x48), QStringLiteral("Aa")}},
        {Componi, {QColor(0x2b, 0x57, 0x9a), QStringLiteral("C")}},
        {ComponiDebug, {QColor(0xb7, 0x1c, 0x1c), QStringLiteral("Cd")}},
        {Stampa, {QColor(0x45, 0x5a, 0x64), QStringLiteral("S")}},
        {Trova, {QColor(0xf5, 0x7c, 0x00), QStringLiteral("?")}},
        {TrovaProssimo, {QColor(0xf5, 0x7c, 0x00), QStringLiteral("?>")}},
        {TrovaNelTesto, {QColor(0xf5, 0x7c, 0x00), QStringLiteral("?T")}},
        {DatiMancanti, {QColor(0xd3, 0x2f, 0x2f), QStringLiteral("#")}},
        {Note, {QColor(0xfb, 0xc0, 0x2d), QStringLiteral("N")}},
        {Verifica, {QColor(0x38, 0x8e, 0x3c), QStringLiteral("\u2713")}},
        {Ortografia, {QColor(0x1e, 0x88, 0xe5), QStringLiteral("abc")}},
        {Variabili, {QColor(0x8e, 0x24, 0xaa), QStringLiteral("$")}},
        {DaModello, {QColor(0x2b, 0x57, 0x9a), QStringLiteral("M")}},
        {SalvaConNome, {QColor(0x2b, 0x57, 0x9a), QStringLiteral("S+")}},
        {Archivio, {QColor(0x6d, 0x4c, 0x41), QStringLiteral("A")}},
        {Relazioni, {QColor(0x6d, 0x4c, 0x41), QStringLiteral("R")}},
        {Listini, {QColor(0x00, 0x79, 0x6b), QStringLiteral("\u20ac")}},
        {Impostazioni, {QColor(0x54, 0x6e, 0x7a), QStringLiteral("\u2699")}},
        {Converti, {QColor(0x5d, 0x40, 0x37), QStringLiteral("1.0")}},
        {FinestreOriz, {QColor(0x60, 0x7d, 0x8b), QStringLiteral("\u2550")}},
        {FinestreVert, {QColor(0x60, 0x7d, 0x8b), QStringLiteral("\u2551")}},
        {FinestreCasc, {QColor(0x60, 0x7d, 0x8b), QStringLiteral("\u2261")}},
        {Computo, {QColor(0x00, 0x83, 0x8f), QStringLiteral("CM")}},
        {Autocomposizione, {QColor(0x2b, 0x57, 0x9a), QStringLiteral("Au")}},
        {GalleriaAutocomposizione, {QColor(0x2b, 0x57, 0x9a), QStringLiteral("Au")}},
        {GalleriaModelli, {QColor(0x1a, 0x73, 0xe8), QStringLiteral("M")}},
        {Domande, {QColor(0xef, 0x6c, 0x00), QStringLiteral("D?")}},
        {ModelliDefault, {QColor(0x1a, 0x73, 0xe8), QStringLiteral("MD")}},
        {Web, {QColor(0x02, 0x88, 0xd1), QStringLiteral("FTP")}},
        {Cloud, {QColor(0x03, 0x9b, 0xe5), QStringLiteral("\u2601")}},
        {Assistenza, {QColor(0xc6, 0x28, 0x28), QStringLiteral("T")}},
        {AssistenzaRemota, {QColor(0xc6, 0x28, 0x28), QStringLiteral("AR")}},
        {Novita, {QColor(0xff, 0x8f, 0x00), QStringLiteral("!")}},
        {DatabaseBrowser, {QColor(0x37, 0x47, 0x4f), QStringLiteral("DB")}},
        {CalcolatriceDate, {QColor(0x00, 0x69, 0x5c), QStringLiteral("31")}},
        {CartelleTemporanee, {QColor(0x75, 0x75, 0x75), QStringLiteral("Tmp")}},
        {Compatta, {QColor(0x45, 0x5a, 0x64), QStringLiteral("Z")}},
        {Tabelle, {QColor(0x6d, 0x4c, 0x41), QStringLiteral("T")}},
        {Finestre, {QColor(0x60, 0x7d, 0x8b), QStringLiteral("\u25a3")}},
    };
    static QHash<int, QIcon> cache;
    if (const auto it = cache.constFind(numero); it != cache.constEnd())
        return *it;
    static const bool temaImpostato = (ImpostaTemaIcone(), true);
    Q_UNUSED(temaImpostato);
    QIcon icona;
    for (const QString& nome : tema.value(numero)) {
        if (QIcon::hasThemeIcon(nome)) {
            icona = QIcon::fromTheme(nome);
            break;
        }
    }
    if (icona.isNull() && standard.contains(numero))
        icona = QApplication::style()->standardIcon(standard.value(numero));
    if (icona.isNull() && disegni.contains(numero))
        icona = disegna(disegni.value(numero));
    cache.insert(numero, icona);
    return icona;
}
