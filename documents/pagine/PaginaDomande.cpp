#include "PaginaDomande.h"

#include "ui/DbGrid.h"

#include <QHeaderView>
#include <QVBoxLayout>

PaginaDomande::PaginaDomande(tables::Table& domande, QWidget* parent)
    : QWidget(parent)
    , m_domande(domande)
{
    setObjectName(QStringLiteral("cxTabSheetDOMANDE"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ui::GridColumn numero;
    numero.field = QStringLiteral("IDUNICO");
    numero.title = QStringLiteral("#");
    numero.readOnly = true;
    numero.alignment = Qt::AlignRight | Qt::AlignTop;
    ui::GridColumn domanda;
    domanda.field = QStringLiteral("DOMANDA");
    domanda.readOnly = true;
    domanda.alignment = Qt::AlignLeft | Qt::AlignTop;
    ui::GridColumn risposta;
    risposta.field = QStringLiteral("RISPOSTA");
    risposta.alignment = Qt::AlignLeft | Qt::AlignTop;
    risposta.choices = [this] { return m_risposte; };
    m_modello = new ui::TableModel(&domande, {numero, domanda, risposta}, this);
    connect(m_modello, &ui::TableModel::fieldWritten, this, &PaginaDomande::Modificato);
    m_griglia = new ui::DbGrid(this);
    m_griglia->setObjectName(QStringLiteral("cxGridDOMANDE"));
    m_griglia->setTableModel(m_modello);
    m_griglia->horizontalHeader()->setVisible(false);
    m_griglia->setColumnWidth(0, 50);
    m_griglia->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_griglia->horizontalHeader()->setStretchLastSection(false);
    m_griglia->setColumnWidth(2, 260);
    // Up to three lines of a question per row.
    m_griglia->verticalHeader()->setDefaultSectionSize(m_griglia->fontMetrics().lineSpacing() * 3 + 6);
    layout->addWidget(m_griglia);
    m_domande.afterScroll = [this](tables::Table&) { DOMANDEAfterScroll(); };
    DOMANDEAfterScroll();
}

PaginaDomande::~PaginaDomande()
{
    m_domande.afterScroll = nullptr;
}

void PaginaDomande::DOMANDEAfterScroll()
{
    m_risposte = {{QString(), QString()}};
    if (!m_domande.isOpen() || m_domande.isEmpty())
        return;
    for (const char* nome : {"RISPOSTA1", "RISPOSTA2", "RISPOSTA3"}) {
        const tables::Field* f = m_domande.findField(QLatin1String(nome));
        const QString testo = f ? f->asString() : QString();
        if (!testo.isEmpty())
            m_risposte.append({testo, testo});
    }
}
