// The document window's tree editing: the commands on the article tree, its
// pop-up menu, renaming in place and drag and drop between windows.
#include "PraticaForm.h"

#include "ComandiAlbero.h"
#include "Messaggi.h"
#include "ModificaAlbero.h"
#include "ProprietaForm.h"
#include "TestoRiga.h"
#include "TrascinamentoAlbero.h"
#include "ui/Dialogs.h"
#include "UniformaFontForm.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

namespace {

int IdNodo(const QTreeWidgetItem* nodo) { return nodo ? nodo->data(0, Qt::UserRole).toInt() : 0; }

} // namespace

void TPraticaForm::CreaVociModifica()
{
    struct Voce {
        const char* testo;
        const char* nome;
        std::function<void()> azione;
    };
    const Voce voci[] = {
        {"Appendi", "Appendi1", [this] { AppendiAlbero(); }},
        {"Inserisci", "Inserisci1", [this] { InserisciAlbero(); }},
        {"Elimina", "Elimina1", [this] { EliminaAlbero(); }},
        {nullptr, nullptr, {}},
        {"Copia", "Copia1", [this] { CopiaAlbero(); }},
        {"Incolla", "Incolla1", [this] { IncollaAlbero(); }},
        {nullptr, nullptr, {}},
        {"Rinomina Titolo", "RinominaTitolo1", [this] { RinominaTitolo(); }},
        {"Proprietà Argomento", "ProprietaArgomento1", [this] { ProprietaArgomento(); }},
        {nullptr, nullptr, {}},
        {"Inserisci Modalità di Esecuzione", "InserisciModi1",
         [this] { InserisciModi1Click(ModificaAlbero::kMODALITAESECUZIONE); }},
        {"Inserisci Norme di Misurazione", "InserisciNorme1",
         [this] { InserisciModi1Click(ModificaAlbero::kNORMEMISURAZIONE); }},
        {"Inserisci Materiali", "InserisciMateriali1",
         [this] { InserisciModi1Click(ModificaAlbero::kQUALITAMATERIALI); }},
        {nullptr, nullptr, {}},
    };
    for (const Voce& v : voci) {
        if (!v.testo) {
            m_popupAlbero->addSeparator();
            continue;
        }
        QAction* a = m_popupAlbero->addAction(QString::fromUtf8(v.testo));
        a->setObjectName(QString::fromLatin1(v.nome));
        connect(a, &QAction::triggered, this, v.azione);
    }
    connect(m_popupAlbero, &QMenu::aboutToShow, this, &TPraticaForm::PopupMenuINDICEPopup);

    auto* rinomina = new QAction(m_albero);
    rinomina->setShortcut(QKeySequence(Qt::Key_F2));
    rinomina->setShortcutContext(Qt::WidgetShortcut);
    connect(rinomina, &QAction::triggered, this, [this] { EseguiComando(10); });
    m_albero->addAction(rinomina);
    m_albero->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_albero, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* nodo, int colonna) {
        const int id = IdNodo(nodo);
        if (colonna != 0 || id == 0 || id != m_idRinomina || !TableINDICE.isOpen())
            return;
        // Changes of flags, colours and icons come here too.
        if (!TableINDICE.locate({QStringLiteral("IDUNICO")}, {id})
            || TableINDICE.fieldByName(QStringLiteral("TITOLO")).asString() == nodo->text(0))
            return;
        m_idRinomina = 0;
        nodo->setFlags(nodo->flags() & ~Qt::ItemIsEditable);
        TableINDICE.edit();
        TableINDICE.fieldByName(QStringLiteral("TITOLO")).setString(nodo->text(0));
        TableINDICE.post();
        if (id == IdCaricato())
            CaricaArticolo();
    });

    m_albero->setDragEnabled(true);
    m_albero->setAcceptDrops(true);
    m_albero->viewport()->setAcceptDrops(true);
    m_albero->setDragDropMode(QAbstractItemView::DragDrop);
    m_albero->viewport()->installEventFilter(new FiltroTrascinamento(*this, *m_albero));
}

void TPraticaForm::PopupMenuINDICEPopup()
{
    bool sottoRadice = false;
    if (TableINDICE.isOpen() && RigaCorrente())
        sottoRadice = TableINDICE.fieldByName(QStringLiteral("PADRE")).asInteger() > 0;
    for (const char* nome : {"Copia1", "RinominaTitolo1", "ProprietaArgomento1", "InserisciModi1", "InserisciNorme1",
                             "InserisciMateriali1"})
        if (auto* a = m_popupAlbero->findChild<QAction*>(QString::fromLatin1(nome)))
            a->setEnabled(sottoRadice);
}

bool TPraticaForm::ComandoAlbero(int codice)
{
    const bool struttura = PaginaPrincipale() == 1;
    const bool albero = ControlloAttivo() == Controllo::Albero;
    switch (codice) {
    case 1: return struttura && albero; // no cut on the tree
    case 2:
        if (!(struttura && albero))
            return false;
        CopiaAlbero();
        return true;
    case 3:
        if (!(struttura && albero))
            return false;
        IncollaAlbero();
        return true;
    case 4:
        if (struttura)
            DuplicaAlbero();
        return struttura;
    case 5:
        if (struttura)
            AppendiAlbero();
        return struttura;
    case 6:
        if (struttura)
            InserisciAlbero();
        return struttura;
    case 7:
        if (struttura)
            EliminaAlbero();
        return struttura;
    case 8:
    case 9:
        if (struttura)
            SpostaAlbero(codice == 9);
        return struttura;
    case 10: RinominaTitolo(); return true;
    case 11: ProprietaArgomento(); return true;
    case 15: UniformaFont(); return true;
    default: return false;
    }
}

bool TPraticaForm::RigaCorrente()
{
    if (!TableINDICE.isOpen())
        return false;
    TXTextControl1Exit();
    PostaTabelle();
    const int id = ArticoloCorrente();
    if (id != 0 && TableINDICE.fieldByName(QStringLiteral("IDUNICO")).asInteger() != id)
        TableINDICE.locate({QStringLiteral("IDUNICO")}, {id});
    return !(TableINDICE.eof() && TableINDICE.bof());
}

void TPraticaForm::DopoModifica(int idCorrente)
{
    ImpostaModificato(true);
    RiempiAlbero();
    if (idCorrente)
        VaiArticolo(idCorrente);
}

void TPraticaForm::CopiaAlbero()
{
    if (!RigaCorrente() || TableINDICE.fieldByName(QStringLiteral("PADRE")).asInteger() <= 0)
        return;
    ModificaAlbero::CopiaArgomento(TableINDICE, TableINDICE.fieldByName(QStringLiteral("IDUNICO")).asInteger());
}

void TPraticaForm::IncollaAlbero()
{
    if (!RigaCorrente())
        return;
    const int corrente = TableINDICE.fieldByName(QStringLiteral("IDUNICO")).asInteger();
    const int nuovo = ModificaAlbero::IncollaArgomento(TableINDICE, corrente);
    if (nuovo)
        DopoModifica(nuovo);
}

void TPraticaForm::DuplicaAlbero()
{
    if (!RigaCorrente() || TableINDICE.fieldByName(QStringLiteral("PADRE")).asInteger() <= 0)
        return;
    const int nuovo =
        ModificaAlbero::DuplicaArgomento(TableINDICE, TableINDICE.fieldByName(QStringLiteral("IDUNICO")).asInteger());
    if (nuovo)
        DopoModifica(nuovo);
}

void TPraticaForm::AppendiAlbero()
{
    if (!RigaCorrente())
        return;
    if (const int id = ComandiAlbero::Appendi(TableINDICE))
        DopoModifica(id);
}

void TPraticaForm::InserisciAlbero()
{
    if (!RigaCorrente())
        return;
    DopoModifica(ComandiAlbero::Inserisci(TableINDICE));
}

void TPraticaForm::EliminaAlbero()
{
    if (!RigaCorrente())
        return;
    int padre = 0;
    if (!ComandiAlbero::Elimina(TableINDICE, &padre))
        return;
    m_testo->Dimentica();
    DopoModifica(padre);
}

void TPraticaForm::SpostaAlbero(bool su)
{
    if (!RigaCorrente())
        return;
    if (const int id = ComandiAlbero::Sposta(TableINDICE, su))
        DopoModifica(id);
}

void TPraticaForm::RinominaTitolo()
{
    QTreeWidgetItem* nodo = m_albero->currentItem();
    if (!nodo || !nodo->parent())
        return;
    nodo->setFlags(nodo->flags() | Qt::ItemIsEditable);
    m_idRinomina = IdNodo(nodo);
    m_albero->editItem(nodo, 0);
}

void TPraticaForm::InserisciModi1Click(const QString& archivio)
{
    if (!RigaCorrente())
        return;
    QTreeWidgetItem* nodo = m_albero->currentItem();
    const bool capitolo = !nodo || !nodo->parent() || !nodo->parent()->parent();
    const int padre = TableINDICE.fieldByName(capitolo ? QStringLiteral("IDUNICO") : QStringLiteral("PADRE")).asInteger();
    if (ComandiAlbero::InserisciDaArchivio(TableINDICE, padre, archivio) > 0)
        DopoModifica(TableINDICE.fieldByName(QStringLiteral("IDUNICO")).asInteger());
}

void TPraticaForm::ProprietaArgomento()
{
    if (!RigaCorrente())
        return;
    const int id = TableINDICE.fieldByName(QStringLiteral("IDUNICO")).asInteger();
    if (!EseguiProprieta(TableINDICE))
        return;
    const QString titolo = TableINDICE.fieldByName(QStringLiteral("TITOLO")).asString();
    if (id == IdCaricato())
        MostraTitolo(titolo);
    if (QTreeWidgetItem* nodo = nodoDi(id)) {
        const QSignalBlocker blocco(m_albero);
        nodo->setText(0, titolo);
    }
}

void TPraticaForm::UniformaFont()
{
    if (!TableINDICE.isOpen())
        return;
    TXTextControl1Exit();
    PostaTabelle();
    if (!EseguiUniformaFont(m_cartellaDocumento))
        return;
    ImpostaModificato(true);
    TableINDICE.refresh();
    // The control's old text must not go back over the new one.
    m_testo->Dimentica();
    CaricaArticolo();
}

bool TPraticaForm::TrascinaArgomento(TPraticaForm* sorgente, int idTrascinato, int idDestinazione, bool copia)
{
    if (!sorgente || !TableINDICE.isOpen() || !sorgente->TableINDICE.isOpen())
        return false;
    sorgente->TXTextControl1Exit();
    sorgente->PostaTabelle();
    TXTextControl1Exit();
    PostaTabelle();
    if (sorgente == this && !copia) {
        if (!ModificaAlbero::SpostaSotto(TableINDICE, idTrascinato, idDestinazione))
            return false;
        DopoModifica(idTrascinato);
        return true;
    }
    if (!ModificaAlbero::CopiaArgomento(sorgente->TableINDICE, idTrascinato))
        return false;
    const int nuovo = ModificaAlbero::IncollaArgomento(TableINDICE, idDestinazione);
    if (nuovo)
        DopoModifica(nuovo);
    return nuovo != 0;
}
