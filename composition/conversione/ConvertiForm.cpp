#include "ConvertiForm.h"

#include "ConversionePratiche.h"
#include "CursoreAttesa.h"
#include "Messaggi.h"
#include "MethodsGenerali.h"
#include "Pulsante.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TConvertiForm::TConvertiForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConvertiForm"));
    setWindowTitle(QStringLiteral("Conversione dati da Orvilo Tarvesi v. 1.0x"));
    auto* layout = new QVBoxLayout(this);
    auto* riga = new QHBoxLayout;
    riga->addWidget(new QLabel(QStringLiteral(" Percorso pratiche:"), this));
    cxButtonEditPERCORSO = new QLineEdit(this);
    cxButtonEditPERCORSO->setObjectName(QStringLiteral("cxButtonEditPERCORSO"));
    riga->addWidget(cxButtonEditPERCORSO, 1);
    cxButtonEditPERCORSOBottone = new QToolButton(this);
    cxButtonEditPERCORSOBottone->setObjectName(QStringLiteral("cxButtonEditPERCORSOBottone"));
    cxButtonEditPERCORSOBottone->setText(QStringLiteral("..."));
    riga->addWidget(cxButtonEditPERCORSOBottone);
    layout->addLayout(riga);
    cxCheckListBox1 = new QListWidget(this);
    cxCheckListBox1->setObjectName(QStringLiteral("cxCheckListBox1"));
    cxCheckListBox1->setSortingEnabled(true);
    layout->addWidget(cxCheckListBox1, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    cxButtonOK = Pulsante(QStringLiteral("OK"), QStringLiteral("cxButtonOK"), this);
    cxButtonCHIUDI = Pulsante(QStringLiteral("Chiudi"), QStringLiteral("cxButtonCHIUDI"), this);
    pulsanti->addWidget(cxButtonOK);
    pulsanti->addWidget(cxButtonCHIUDI);
    layout->addLayout(pulsanti);
    resize(480, 360);
    setFixedSize(size());

    connect(cxButtonOK, &QPushButton::clicked, this, [this] { cxButtonOKClick(); });
    connect(cxButtonCHIUDI, &QPushButton::clicked, this, [this] { cxButtonCHIUDIClick(); });
    connect(cxButtonEditPERCORSOBottone, &QToolButton::clicked, this,
            [this] { cxButtonEditPERCORSOPropertiesButtonClick(); });
    connect(cxButtonEditPERCORSO, &QLineEdit::textChanged, this,
            [this] { cxButtonEditPERCORSOPropertiesEditValueChanged(); });
}

void TConvertiForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_mostrata) {
        m_mostrata = true;
        FormShow();
    }
}

void TConvertiForm::FormShow()
{
    CollegaEventiControlli(this);
    cxButtonEditPERCORSO->setText(QDir::toNativeSeparators(CartellaVecchiePratiche()));
}

void TConvertiForm::RiempiCheckList()
{
    const QString cartella = cxButtonEditPERCORSO->text();
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
        return;
    cxCheckListBox1->clear();
    for (const QString& nome : PraticheConvertibili(cartella)) {
        auto* voce = new QListWidgetItem(nome, cxCheckListBox1);
        voce->setFlags(voce->flags() | Qt::ItemIsUserCheckable);
        voce->setCheckState(Qt::Unchecked);
    }
}

void TConvertiForm::cxButtonOKClick()
{
    CursoreAttesa attesa;
    const QString cartella = cxButtonEditPERCORSO->text();
    bool convertita = false;
    bool saltata = false;
    for (int i = 0; i < cxCheckListBox1->count(); ++i) {
        QListWidgetItem* voce = cxCheckListBox1->item(i);
        if (voce->checkState() != Qt::Checked)
            continue;
        switch (ConvertiPratica(cartella, voce->text())) {
        case EsitoConversione::Convertita:
            voce->setCheckState(Qt::Unchecked);
            convertita = true;
            break;
        case EsitoConversione::Saltata: saltata = true; break;
        case EsitoConversione::Fallita:
            MessaggioErrore(QStringLiteral("Errore durante la conversione della pratica:\r\n") + voce->text());
            break;
        }
    }
    // Documents the user chose to keep were not converted: the end is not
    // told as a conversion done.
    if (convertita)
        MessaggioInformazione(QStringLiteral("Funzione di conversione pratiche terminata."));
    else if (saltata)
        MessaggioInformazione(QStringLiteral("Nessuna pratica è stata convertita."));
}

void TConvertiForm::cxButtonCHIUDIClick() { reject(); }

void TConvertiForm::cxButtonEditPERCORSOPropertiesButtonClick()
{
    ui::FileRequest richiesta;
    richiesta.caption = QStringLiteral("Selezione directory");
    if (QFileInfo(cxButtonEditPERCORSO->text()).isDir())
        richiesta.folder = cxButtonEditPERCORSO->text();
    const QString scelta = ui::dialogs().folderName(richiesta);
    if (!scelta.isEmpty())
        cxButtonEditPERCORSO->setText(QDir::toNativeSeparators(scelta));
}

void TConvertiForm::cxButtonEditPERCORSOPropertiesEditValueChanged() { RiempiCheckList(); }

void EseguiConverti()
{
    TConvertiForm form(ui::dialogParent());
    form.exec();
}
