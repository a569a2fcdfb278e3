#include "ImpostazioniForm.h"

#include "MethodsGenerali.h"
#include "Pulsante.h"
#include "SalvaImpostazioni.h"
#include "Settaggi.h"
#include "ui/Dialogs.h"
#include "ui/FieldBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kINTESTA[4] = {QStringLiteral("INTESTA2"), QStringLiteral("INTESTA3"), QStringLiteral("INTESTA4"),
                             QStringLiteral("INTESTA5")};
const QString kFREQUENZA = QStringLiteral("FREQUENZA");

// The output formats in the order shown, with the value each one stands for.
const QList<std::pair<QString, int>> kFormati = {{QStringLiteral("Stampa in formato WORD"), 1},
                                                 {QStringLiteral("Stampa in formato QUILLET"), 0},
                                                 {QStringLiteral("Stampa in formato HTML"), 2},
                                                 {QStringLiteral("Stampa in formato RTF"), 3}};
const QList<std::pair<QString, int>> kFrequenze = {{QStringLiteral("Mai"), 0},
                                                   {QStringLiteral("Settimanale"), 7},
                                                   {QStringLiteral("Mensile"), 30},
                                                   {QStringLiteral("Trimestrale"), 90}};

QComboBox* Combo(const QList<std::pair<QString, int>>& voci, const QString& nome, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(nome);
    for (const auto& [testo, valore] : voci)
        c->addItem(testo, valore);
    return c;
}

} // namespace

bool PrecompilaIntestazione(tables::Table& chiave)
{
    if (!chiave.isOpen() || chiave.isEmpty())
        return false;
    chiave.first();
    if (!chiave.fieldByName(kINTESTA[0]).asString().isEmpty())
        return false;
    const auto campo = [&chiave](const char* nome) { return chiave.fieldByName(QString::fromLatin1(nome)).asString(); };
    const QString righe[4] = {campo("INDIRIZZO"),
                              campo("CAP") + QStringLiteral(" - ") + campo("CITTA") + QStringLiteral(" (") +
                                  campo("PROVINCIA") + QStringLiteral(")"),
                              QStringLiteral("Telefono ") + campo("TELEFONO"),
                              QStringLiteral("e-mail: ") + campo("EMAIL")};
    if (!chiave.edit())
        return false;
    for (int i = 0; i < 4; ++i)
        chiave.fieldByName(kINTESTA[i]).setString(righe[i]);
    if (!chiave.post()) {
        chiave.cancel();
        return false;
    }
    return true;
}

TImpostazioniForm::TImpostazioniForm(QWidget* parent)
    : QDialog(parent ? parent : ui::dialogParent())
{
    setObjectName(QStringLiteral("ImpostazioniForm"));
    setWindowTitle(QStringLiteral("Impostazioni generali del programma"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(CreaPaginaIntestazione(), QStringLiteral("Dati intestatario programma "));
    PageControl->addTab(CreaPaginaOpzioni(), QStringLiteral("Opzioni"));

    cxButtonSalva = Pulsante(QStringLiteral("Salva"), QStringLiteral("cxButtonSalva"), this);
    cxButtonAnnulla = Pulsante(QStringLiteral("Annulla"), QStringLiteral("cxButtonAnnulla"), this);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonSalva);
    pulsanti->addWidget(cxButtonAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(pulsanti);

    connect(cxButtonSalva, &QPushButton::clicked, this, &TImpostazioniForm::Salva);
    connect(cxButtonAnnulla, &QPushButton::clicked, this, &TImpostazioniForm::Annulla);
    connect(cxCheckFooter, &QCheckBox::toggled, cxEditFooter, &QWidget::setEnabled);
    connect(cxButtonDataPath, &QPushButton::clicked, this, [this] { SfogliaCartella(cxEditDataPath); });
    connect(cxButtonTempPath, &QPushButton::clicked, this, [this] { SfogliaCartella(cxEditTempPath); });

    CollegaEventiControlli(this);
    MostraValori();
    ApriTabelle();
    connect(cxComboFrequenza, &QComboBox::currentIndexChanged, this, &TImpostazioniForm::FrequenzaCambiata);
    // A format the user chose is the one stored, even the row already shown.
    connect(cxComboTipoWP, &QComboBox::activated, this, [this](int riga) {
        m_rigaTipoWP = riga;
        m_tipoWP = cxComboTipoWP->itemData(riga).toInt();
    });
    PageControl->setCurrentIndex(0);
    EditINTESTA[0]->setFocus();
}

QWidget* TImpostazioniForm::CreaPaginaIntestazione()
{
    auto* pagina = new QWidget;
    auto* layout = new QVBoxLayout(pagina);
    for (int i = 0; i < 4; ++i) {
        auto* riquadro = new QGroupBox(QStringLiteral(" Intestazione studio [RIGA %1]").arg(i + 2), pagina);
        EditINTESTA[i] = new QLineEdit(riquadro);
        EditINTESTA[i]->setObjectName(QStringLiteral("cxDBTextEdit") + kINTESTA[i]);
        EditINTESTA[i]->setMinimumWidth(420);
        (new QVBoxLayout(riquadro))->addWidget(EditINTESTA[i]);
        layout->addWidget(riquadro);
    }
    layout->addStretch();
    return pagina;
}

QWidget* TImpostazioniForm::CreaPaginaOpzioni()
{
    auto* pagina = new QWidget;
    auto* layout = new QVBoxLayout(pagina);

    auto* stampa = new QGroupBox(QStringLiteral(" Preferenze di stampa: "), pagina);
    auto* formStampa = new QFormLayout(stampa);
    cxComboTipoWP = Combo(kFormati, QStringLiteral("cxComboTipoWP"), stampa);
    formStampa->addRow(QStringLiteral(" Elaboratore di testi:"), cxComboTipoWP);
    cxCheckFooter = new QCheckBox(QStringLiteral("Stampa con piè di pagina"), stampa);
    cxCheckFooter->setObjectName(QStringLiteral("cxCheckFooter"));
    cxEditFooter = new QLineEdit(stampa);
    cxEditFooter->setObjectName(QStringLiteral("cxEditFooter"));
    formStampa->addRow(cxCheckFooter);
    formStampa->addRow(cxEditFooter);
    layout->addWidget(stampa);

    auto* cartelle = new QGroupBox(QStringLiteral(" Cartelle predefinite: "), pagina);
    auto* formCartelle = new QFormLayout(cartelle);
    const auto riga = [&](const QString& etichetta, const QString& nome, QLineEdit*& edit, QPushButton*& sfoglia) {
        edit = new QLineEdit(cartelle);
        edit->setObjectName(QStringLiteral("cxEdit") + nome);
        edit->setMinimumWidth(320);
        sfoglia = Pulsante(QStringLiteral("..."), QStringLiteral("cxButton") + nome, cartelle);
        auto* r = new QHBoxLayout;
        r->addWidget(edit);
        r->addWidget(sfoglia);
        formCartelle->addRow(etichetta, r);
    };
    riga(QStringLiteral(" Cartella dati:"), QStringLiteral("DataPath"), cxEditDataPath, cxButtonDataPath);
    riga(QStringLiteral(" Cartella temporanea:"), QStringLiteral("TempPath"), cxEditTempPath, cxButtonTempPath);
    layout->addWidget(cartelle);

    auto* aggiornamenti = new QGroupBox(QStringLiteral(" Aggiornamenti automatici: "), pagina);
    auto* formAggiornamenti = new QFormLayout(aggiornamenti);
    cxComboFrequenza = Combo(kFrequenze, QStringLiteral("cxComboFrequenza"), aggiornamenti);
    formAggiornamenti->addRow(QStringLiteral(" Frequenza update:"), cxComboFrequenza);
    layout->addWidget(aggiornamenti);
    layout->addStretch();
    return pagina;
}

void TImpostazioniForm::MostraValori()
{
    const ValoriImpostazioni v = ImpostazioniCorrenti();
    // A value the list lacks shows the default format.
    m_tipoWP = v.TipoWP;
    const int riga = cxComboTipoWP->findData(v.TipoWP);
    m_rigaTipoWP = riga >= 0 ? riga : cxComboTipoWP->findData(ValoriImpostazioni().TipoWP);
    cxComboTipoWP->setCurrentIndex(m_rigaTipoWP);
    cxEditDataPath->setText(v.DataPath);
    cxEditTempPath->setText(v.TempPath);
    cxCheckFooter->setChecked(v.FooterActivated);
    cxEditFooter->setEnabled(v.FooterActivated);
    cxEditFooter->setText(v.FooterText);
}

void TImpostazioniForm::ApriTabelle()
{
    m_autoUpdate.setDatabaseName(Settaggi::SystemPath);
    m_autoUpdate.setTableName(QStringLiteral("AUTOUPDATE"));
    if (m_autoUpdate.open() && !m_autoUpdate.isEmpty()) {
        m_autoUpdate.first();
        const tables::Field& f = m_autoUpdate.fieldByName(kFREQUENZA);
        cxComboFrequenza->setCurrentIndex(f.isNull() ? -1 : cxComboFrequenza->findData(f.asInteger()));
    } else {
        cxComboFrequenza->setCurrentIndex(-1);
        cxComboFrequenza->setEnabled(false);
    }
    m_chiave.setDatabaseName(Settaggi::SystemPath);
    m_chiave.setTableName(QStringLiteral("CHIAVE"));
    if (m_chiave.open() && !m_chiave.isEmpty()) {
        PrecompilaIntestazione(m_chiave);
        m_chiave.first();
        for (int i = 0; i < 4; ++i) {
            const tables::Field& campo = m_chiave.fieldByName(kINTESTA[i]);
            if (campo.size() > 0)
                EditINTESTA[i]->setMaxLength(campo.size());
            EditINTESTA[i]->setText(campo.asString());
        }
    } else {
        for (QLineEdit* e : EditINTESTA)
            e->setEnabled(false);
    }
}

void TImpostazioniForm::SfogliaCartella(QLineEdit* edit)
{
    ui::FileRequest richiesta;
    richiesta.caption = QStringLiteral("Selezione directory");
    if (QFileInfo(edit->text()).isDir())
        richiesta.folder = edit->text();
    const QString scelta = ui::dialogs().folderName(richiesta);
    if (!scelta.isEmpty())
        edit->setText(QDir::toNativeSeparators(scelta));
}

void TImpostazioniForm::FrequenzaCambiata()
{
    // The schedule takes the new frequency at once, before "Salva".
    if (!m_autoUpdate.isOpen() || m_autoUpdate.isEmpty() || cxComboFrequenza->currentIndex() < 0)
        return;
    m_autoUpdate.first();
    ui::writeFieldValue(m_autoUpdate, kFREQUENZA, cxComboFrequenza->currentData().toInt());
}

void TImpostazioniForm::Salva()
{
    ValoriImpostazioni v;
    v.TipoWP = cxComboTipoWP->currentIndex() == m_rigaTipoWP ? m_tipoWP : cxComboTipoWP->currentData().toInt();
    v.DataPath = cxEditDataPath->text();
    v.TempPath = cxEditTempPath->text();
    v.FooterActivated = cxCheckFooter->isChecked();
    v.FooterText = cxEditFooter->text();
    const EsitoImpostazioni esito = SalvaImpostazioni(v);
    if (esito == EsitoImpostazioni::CartellaDatiNonValida || esito == EsitoImpostazioni::CartellaTempNonValida)
        return;
    // The header lines typed go to CHIAVE.
    if (m_chiave.isOpen() && !m_chiave.isEmpty()) {
        m_chiave.first();
        bool cambiate = false;
        for (int i = 0; i < 4; ++i)
            cambiate = cambiate || m_chiave.fieldByName(kINTESTA[i]).asString() != EditINTESTA[i]->text();
        if (cambiate && m_chiave.edit()) {
            for (int i = 0; i < 4; ++i)
                m_chiave.fieldByName(kINTESTA[i]).setString(EditINTESTA[i]->text());
            QString errore;
            if (!m_chiave.post(&errore)) {
                m_chiave.cancel();
                ui::showFieldError(errore);
            }
        }
    }
    accept();
}

void TImpostazioniForm::Annulla()
{
    reject();
}

void EseguiImpostazioni()
{
    TImpostazioniForm form;
    form.exec();
}
