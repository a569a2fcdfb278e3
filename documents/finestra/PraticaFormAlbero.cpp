// The article tree: filled from INDICE, its images, state colours and menu.
#include "PraticaForm.h"

#include "AlberoArgomenti.h"
#include "ui/TreeFromTable.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>


namespace {

constexpr int RuoloId = Qt::UserRole;
constexpr int RuoloStato = Qt::UserRole + 1;

struct ColoriStato {
    QColor sfondo;
    QColor selezionato;
    bool testoBianco;
};

const ColoriStato* coloriDi(int stato)
{
    static const ColoriStato colori[] = {
        {QColor(249, 251, 67), QColor(249, 228, 39), false},
        {QColor(6, 223, 213), QColor(6, 180, 213), true},
        {QColor(255, 25, 25), QColor(180, 25, 25), true},
    };
    return stato >= 1 && stato <= 3 ? &colori[stato - 1] : nullptr;
}

// Cells painted by the article's state.
class DelegatoStato : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ColoriStato* c = coloriDi(index.data(RuoloStato).toInt());
        if (!c) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const bool selezionato = o.state.testFlag(QStyle::State_Selected);
        painter->fillRect(o.rect, selezionato ? c->selezionato : c->sfondo);
        o.state.setFlag(QStyle::State_Selected, false);
        o.backgroundBrush = Qt::NoBrush;
        o.palette.setColor(QPalette::Text, selezionato && c->testoBianco ? Qt::white : Qt::black);
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
    }
};

} // namespace

void TPraticaForm::RiempiAlbero()
{
    const bool segui = m_seguiAlbero;
    m_seguiAlbero = false;
    if (!dynamic_cast<DelegatoStato*>(m_albero->itemDelegate()))
        m_albero->setItemDelegate(new DelegatoStato(m_albero));
    m_nodi.clear();
    if (!TableINDICE.isOpen()) {
        m_albero->clear();
        m_seguiAlbero = segui;
        return;
    }
    const QHash<qint64, QTreeWidgetItem*> nodi = ui::fillTree(
        *m_albero, TableINDICE,
        {QStringLiteral("IDUNICO"), QStringLiteral("PADRE"), QStringLiteral("TITOLO"), {QStringLiteral("STATO")}});
    for (auto it = nodi.constBegin(); it != nodi.constEnd(); ++it)
        m_nodi.insert(int(it.key()), it.value());
    for (QTreeWidgetItem* nodo : std::as_const(m_nodi)) {
        ColoraNodo(nodo, nodo->data(0, RuoloStato).toInt());
        AggiornaImmagini(nodo);
    }
    if (m_albero->topLevelItemCount() > 0)
        m_albero->topLevelItem(0)->setExpanded(true);
    m_seguiAlbero = segui;
    // The tree stays on the article shown, else on INDICE's row.
    QTreeWidgetItem* corrente = m_nodi.value(IdCaricato());
    if (!corrente)
        corrente = m_nodi.value(TableINDICE.fieldByName(QStringLiteral("IDUNICO")).asInteger());
    if (!corrente && m_albero->topLevelItemCount() > 0)
        corrente = m_albero->topLevelItem(0);
    if (corrente) {
        for (QTreeWidgetItem* p = corrente->parent(); p; p = p->parent())
            p->setExpanded(true);
        const QSignalBlocker blocco(m_albero);
        m_albero->setCurrentItem(corrente);
    }
    if (m_tabelleAperte && corrente && corrente->data(0, RuoloId).toInt() != IdCaricato())
        CaricaArticolo();
    else if (IdCaricato())
        TableINDICE.locate({QStringLiteral("IDUNICO")}, {IdCaricato()});
}

void TPraticaForm::ColoraNodo(QTreeWidgetItem* nodo, int stato)
{
    nodo->setData(0, RuoloStato, stato);
    if (const ColoriStato* c = coloriDi(stato))
        nodo->setBackground(0, c->sfondo);
    else
        nodo->setBackground(0, QBrush());
}

void TPraticaForm::AggiornaImmagini(QTreeWidgetItem* nodo) { ImpostaImmagineNodo(nodo); }

bool TPraticaForm::VaiArticolo(int idUnico)
{
    QTreeWidgetItem* nodo = m_nodi.value(idUnico);
    if (!nodo)
        return false;
    for (QTreeWidgetItem* p = nodo->parent(); p; p = p->parent())
        p->setExpanded(true);
    if (m_albero->currentItem() == nodo)
        CaricaArticolo();
    else
        m_albero->setCurrentItem(nodo);
    m_albero->scrollToItem(nodo);
    return true;
}

void TPraticaForm::AggiornaNodoCorrente()
{
    // The tree follows INDICE after a search moved it.
    if (!TableINDICE.isOpen() || (TableINDICE.eof() && TableINDICE.bof()))
        return;
    VaiArticolo(TableINDICE.fieldByName(QStringLiteral("IDUNICO")).asInteger());
}

void TPraticaForm::ImpostaStato(int stato)
{
    if (!TableINDICE.isOpen() || IdCaricato() == 0)
        return;
    TXTextControl1Exit();
    if (!TableINDICE.locate({QStringLiteral("IDUNICO")}, {IdCaricato()}) || !TableINDICE.findField(QStringLiteral("STATO")))
        return;
    TableINDICE.edit();
    TableINDICE.fieldByName(QStringLiteral("STATO")).setInteger(stato);
    TableINDICE.post();
    if (QTreeWidgetItem* nodo = m_nodi.value(IdCaricato())) {
        ColoraNodo(nodo, stato);
        m_albero->viewport()->update();
    }
    const QSignalBlocker blocco(m_stato);
    m_stato->setCurrentIndex(qBound(0, stato, 3));
}

void TPraticaForm::CreaPopupAlbero()
{
    m_popupAlbero = new QMenu(this);
    m_popupAlbero->setObjectName(QStringLiteral("PopupMenuINDICE"));
    CreaVociModifica();
    QMenu* stato = m_popupAlbero->addMenu(QStringLiteral("Contrassegna voce (stato)"));
    const char* const stati[] = {"Completata", "Da completare", "Da controllare", "Da aggiornare"};
    for (int i = 0; i < 4; ++i)
        connect(stato->addAction(QString::fromLatin1(stati[i])), &QAction::triggered, this,
                [this, i] { ImpostaStato(i); });
    m_popupAlbero->addSeparator();
    connect(m_popupAlbero->addAction(QStringLiteral("Espandi tutto")), &QAction::triggered, m_albero,
            &QTreeWidget::expandAll);
    connect(m_popupAlbero->addAction(QStringLiteral("Chiudi tutto")), &QAction::triggered, m_albero,
            &QTreeWidget::collapseAll);
}
