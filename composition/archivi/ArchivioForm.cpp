#include "ArchivioForm.h"

#include "AlberoArchivio.h"
#include "ApriTabella.h"
#include "Messaggi.h"
#include "Pulsante.h"
#include "RicercaVoce.h"
#include "Settaggi.h"
#include "tables/Table.h"
#include "ui/DbEdit.h"
#include "ui/DbMemo.h"
#include "ui/PendingEdit.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QString CartellaArchivi() { return QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018")); }

TArchivioForm::TArchivioForm(const QString& nome, const QString& titolo, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(nome);
    setWindowTitle(titolo);
}

void TArchivioForm::AggiungiRicerca(QVBoxLayout* colonna)
{
    Ricerca = new TRicercaVoce(this);
    colonna->addWidget(Ricerca);
}

QPushButton* TArchivioForm::AggiungiChiudi(QVBoxLayout* colonna, const QString& nome,
                                           std::initializer_list<QPushButton*> prima)
{
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    for (QPushButton* pulsante : prima)
        pulsanti->addWidget(pulsante);
    QPushButton* chiudi = Pulsante(QStringLiteral("Chiudi"), nome, this);
    pulsanti->addWidget(chiudi);
    colonna->addLayout(pulsanti);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::reject);
    return chiudi;
}

bool TArchivioForm::ApriArchivio(tables::Table& tabella, const QString& nome, const QString& indice)
{
    return ApriTabella(tabella, CartellaArchivi(), nome, indice, &m_errore);
}

void TArchivioForm::MostraAlbero(QTreeWidget* albero, tables::Table& tabella, const QIcon& icona,
                                 const QString& campoTesto)
{
    m_tabella = &tabella;
    Albero = new AlberoArchivio(albero, tabella, campoTesto);
    Albero->ImpostaIcona(icona);
    Albero->Riempi();
    Albero->primaDelCambio = [this] { return RegistraModifiche(); };
    if (Ricerca) {
        Ricerca->setTabella(&tabella);
        Ricerca->primaDelCambio = [this] { return RegistraModifiche(); };
        Ricerca->spostata = [this] { Albero->Segui(); };
    }
}

bool TArchivioForm::RegistraModifiche()
{
    // A field whose value the table refuses says so itself and goes back to the stored value.
    if (m_pronto)
        ui::commitPendingEdit(this);
    return true;
}

void TArchivioForm::CampiSecondoRiga()
{
    const bool senzaRiga = !m_tabella || !m_tabella->isOpen() || m_tabella->isEmpty();
    for (auto* e : findChildren<ui::DbEdit*>())
        if (e->table() == m_tabella)
            e->setReadOnly(senzaRiga);
    for (auto* m : findChildren<ui::DbMemo*>())
        if (m->table() == m_tabella)
            m->setReadOnly(senzaRiga);
}

bool EseguiArchivio(TArchivioForm& dialogo, const QString& messaggio)
{
    if (!dialogo.Pronto()) {
        MessaggioErrore(messaggio.isEmpty() ? dialogo.Errore()
                                            : messaggio + QStringLiteral("\r\n") + dialogo.Errore());
        return false;
    }
    dialogo.exec();
    return true;
}
