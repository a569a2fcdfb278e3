#include "PaginaDatiEconomici.h"

#include "ComandiPagineDati.h"
#include "MethodsGenerali.h"
#include "TitoloPanelVramt.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

struct Importo9 {
    const char* etichetta;
    const char* campo;
    const char* nota;
    bool totale;
};

const Importo9 kImporti[] = {
    {" Importo lavori a misura:", "IMPORTO-LAVORI-MISURA", "LM", false},
    {" Importo lavori a corpo:", "IMPORTO-LAVORI-CORPO", "LC", false},
    {" Importo lavori in economia:", "IMPORTO-LAVORI-ECONOMIA", "LE", false},
    {" Importo lavori:", "IMPORTO-LAVORI", "LM + LC + LE", true},
    {" Di cui oneri di sicurezza diretti non soggetti a ribasso:", "IMPORTO-ONERI-SICUREZZA-DIR", "", false},
    {" Di cui costo della manodopera non soggetto a ribasso:", "COSTO-MANODOPERA", "", false},
    {" Oneri di sicurezza indiretti non soggetti a ribasso:", "IMPORTO-ONERI-SICUREZZA", "OS", false},
    {" Somme a disposizione:", "SOMMA-AMMINISTRAZIONE", "SD", false},
    {" Importo complessivo dei lavori:", "IMPORTO-LORDO-LAVORI", "LM + LC + LE + OS + SD", true},
};

const char* const kSchede[] = {"Lavori a misura",
                               "Lavori a corpo",
                               "Lavori in economia",
                               "Voci più significative (75%)",
                               "Categorie All. A - DPR 207/2010",
                               "Tipologie interventi superbonus "};

constexpr int kSchedaVoci = 3;
constexpr int kSchedaDpr207 = 4;
constexpr int kSchedaDetFis = 5;

enum Colonna { ColID, ColDescrizione, ColScorporabile, ColImporto, ColPerc };

QString testoImporto(const QVariant& v)
{
    return TestoImporto(v.toLongLong());
}

} // namespace

PaginaDatiEconomici::PaginaDatiEconomici(tables::Table& dati, tables::Table& quadro, tables::Table& catDpr207,
                                         tables::Table& catDetFis, QWidget* parent)
    : QWidget(parent)
    , m_dati(dati)
    , m_quadro(quadro)
    , m_catDpr207(catDpr207)
    , m_catDetFis(catDetFis)
{
    setObjectName(QStringLiteral("cxTabSheetDATIECONOMICI"));
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);

    auto* importi = new QGridLayout;
    int riga = 0;
    for (const Importo9& i : kImporti) {
        const QString campo = QString::fromLatin1(i.campo);
        auto* etichetta = new QLabel(QString::fromUtf8(i.etichetta), this);
        auto* edit = new ui::DbEdit(this);
        edit->setObjectName(QStringLiteral("DBEdit") + campo);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setMaximumWidth(200);
        edit->setField(&dati, campo);
        if (i.totale) {
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
            QPalette p = edit->palette();
            p.setColor(QPalette::Base, ui::readOnlyColor());
            edit->setPalette(p);
        }
        etichetta->setBuddy(edit);
        importi->addWidget(etichetta, riga, 0);
        importi->addWidget(edit, riga, 1);
        importi->addWidget(new QLabel(QStringLiteral("€"), this), riga, 2);
        importi->addWidget(new QLabel(QString::fromLatin1(i.nota), this), riga, 3);
        ++riga;
    }
    importi->setColumnStretch(4, 1);
    colonna->addLayout(importi);

    m_titoloCategorie = new TTitoloPanelVramt(QStringLiteral(" CATEGORIE OMOGENEE DEI LAVORI"), this);
    colonna->addWidget(m_titoloCategorie);
    m_schede = new QTabBar(this);
    m_schede->setObjectName(QStringLiteral("cxPageControlQUADRO"));
    m_schede->setExpanding(false);
    for (const char* s : kSchede)
        m_schede->addTab(QString::fromUtf8(s));
    m_schede->setTabVisible(kSchedaVoci, false);
    colonna->addWidget(m_schede);

    ui::GridColumn id;
    id.field = QStringLiteral("ID");
    ui::GridColumn descrizione;
    descrizione.field = QStringLiteral("DESCRIZIONE");
    descrizione.title = QStringLiteral("Descrizione");
    descrizione.choices = [this] { return ScelteCategorie(); };
    ui::GridColumn scorporabile;
    scorporabile.field = QStringLiteral("SCORPORABILE");
    scorporabile.title = QStringLiteral("Categoria scorporabile");
    scorporabile.alignment = Qt::AlignCenter;
    ui::GridColumn totale;
    totale.field = QStringLiteral("IMPORTO");
    totale.title = QStringLiteral("Totale, €");
    totale.alignment = Qt::AlignRight | Qt::AlignVCenter;
    totale.format = testoImporto;
    ui::GridColumn perc;
    perc.field = QStringLiteral("PERC");
    perc.title = QStringLiteral("% sul totale");
    perc.readOnly = true;
    perc.focusable = false;
    perc.shaded = true;
    perc.alignment = Qt::AlignRight | Qt::AlignVCenter;
    perc.format = testoImporto;
    m_modello = new ui::TableModel(&quadro, {id, descrizione, scorporabile, totale, perc}, this);
    m_griglia = new ui::DbGrid(this);
    m_griglia->setObjectName(QStringLiteral("cxGridQUADRO"));
    m_griglia->setTableModel(m_modello);
    m_griglia->horizontalHeader()->setStretchLastSection(false);
    m_griglia->horizontalHeader()->setSectionResizeMode(ColDescrizione, QHeaderView::Stretch);
    m_griglia->setColumnWidth(ColID, 60);
    m_griglia->setColumnWidth(ColScorporabile, 150);
    m_griglia->setColumnWidth(ColImporto, 140);
    m_griglia->setColumnWidth(ColPerc, 100);
    m_griglia->setContextMenuPolicy(Qt::CustomContextMenu);
    m_popup = new QMenu(this);
    m_popup->addAction(QStringLiteral("Appendi"), this, &PaginaDatiEconomici::Appendi);
    m_popup->addAction(QStringLiteral("Elimina"), this, &PaginaDatiEconomici::Elimina);
    connect(m_griglia, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_popup->popup(m_griglia->viewport()->mapToGlobal(p)); });
    colonna->addWidget(m_griglia, 1);

    connect(m_schede, &QTabBar::currentChanged, this, &PaginaDatiEconomici::cxPageControlQUADROPageChanging);
    // The description handler lives on the field, which a reopened table makes anew.
    m_osservatore = m_quadro.addObserver([this](tables::Table&, tables::Table::Change) { CollegaDescrizione(); });
    CollegaDescrizione();
    AggiornaSchedeCategorie();
    cxPageControlQUADROPageChanging(m_schede->currentIndex());
}

PaginaDatiEconomici::~PaginaDatiEconomici()
{
    m_quadro.removeObserver(m_osservatore);
    if (m_quadro.isOpen())
        if (tables::Field* f = m_quadro.findField(QStringLiteral("DESCRIZIONE")))
            f->onChange = nullptr;
}

ui::DbEdit* PaginaDatiEconomici::editor(const QString& campo) const
{
    return findChild<ui::DbEdit*>(QStringLiteral("DBEdit") + campo);
}

int PaginaDatiEconomici::TipoSelezionato() const
{
    return m_schede->currentIndex() + 1;
}

void PaginaDatiEconomici::AggiornaSchedeCategorie()
{
    const tables::Field* f = m_dati.isOpen() ? m_dati.findField(QStringLiteral("SUPERBONUS")) : nullptr;
    const bool superbonus = f && f->asBoolean();
    m_schede->setTabVisible(kSchedaDpr207, !superbonus);
    m_schede->setTabVisible(kSchedaDetFis, superbonus);
    m_schede->setTabVisible(kSchedaVoci, false);
    if (!m_schede->isTabVisible(m_schede->currentIndex()))
        m_schede->setCurrentIndex(0);
}

void PaginaDatiEconomici::cxPageControlQUADROPageChanging(int indice)
{
    if (indice < 0)
        return;
    if (m_quadro.isOpen())
        m_quadro.setRange({indice + 1}, {indice + 1});
    m_griglia->setEmptyText(m_testoVuoto);
    const bool elenco = indice == kSchedaDpr207 || indice == kSchedaDetFis;
    m_griglia->setColumnHidden(ColScorporabile, indice != kSchedaDpr207);
    ui::GridColumn& id = m_modello->columnRef(ColID);
    id.readOnly = elenco;
    id.focusable = !elenco;
    id.shaded = elenco;
    m_modello->columnsChanged();
}

void PaginaDatiEconomici::ImpostaTestoGrigliaVuota(const QString& testo)
{
    m_testoVuoto = testo;
    m_griglia->setEmptyText(testo);
}

void PaginaDatiEconomici::MostraCategorie(bool visibili)
{
    for (QWidget* w : {m_titoloCategorie, static_cast<QWidget*>(m_schede), static_cast<QWidget*>(m_griglia)})
        w->setVisible(visibili);
}

ui::Choices PaginaDatiEconomici::ScelteCategorie() const
{
    const int indice = m_schede->currentIndex();
    if (indice != kSchedaDpr207 && indice != kSchedaDetFis)
        return {};
    tables::Table& tabella = indice == kSchedaDpr207 ? m_catDpr207 : m_catDetFis;
    ui::Choices& scelte = m_scelte[indice - kSchedaDpr207];
    if (scelte.isEmpty() && tabella.isOpen() && tabella.findField(QStringLiteral("SIGLA"))) {
        const tables::Bookmark segno = tabella.bookmark();
        for (tabella.first(); !tabella.eof(); tabella.next()) {
            const QString descrizione = tabella.fieldByName(QStringLiteral("DESCRIZIONE")).asString();
            scelte.append({QStringLiteral("(") + tabella.fieldByName(QStringLiteral("SIGLA")).asString()
                               + QStringLiteral(") ") + descrizione,
                           descrizione});
        }
        tabella.gotoBookmark(segno);
    }
    return scelte;
}

void PaginaDatiEconomici::CollegaDescrizione()
{
    if (!m_quadro.isOpen())
        return;
    if (tables::Field* f = m_quadro.findField(QStringLiteral("DESCRIZIONE")); f && !f->onChange)
        f->onChange = [this](tables::Field& campo) { DescrizioneChange(campo); };
}

void PaginaDatiEconomici::DescrizioneChange(tables::Field& campo)
{
    // Only the user's edit of a stored row: rows being appended (copies,
    // imports) bring their own ID.
    const int indice = m_schede->currentIndex();
    if ((indice != kSchedaDpr207 && indice != kSchedaDetFis) || m_quadro.state() != tables::DataSetState::Edit)
        return;
    tables::Table& tabella = indice == kSchedaDpr207 ? m_catDpr207 : m_catDetFis;
    if (!tabella.isOpen() || !tabella.locate({QStringLiteral("DESCRIZIONE")}, {campo.asString()}))
        return;
    m_quadro.fieldByName(QStringLiteral("ID")).setString(tabella.fieldByName(QStringLiteral("SIGLA")).asString());
    m_quadro.post();
}

void PaginaDatiEconomici::Appendi()
{
    AppendiRigaQuadro(m_quadro, TipoSelezionato());
    m_griglia->setFocus();
}

void PaginaDatiEconomici::Inserisci()
{
    InserisciRigaQuadro(m_quadro, TipoSelezionato());
    m_griglia->setFocus();
}

void PaginaDatiEconomici::Elimina()
{
    EliminaRigaQuadro(m_quadro);
}

void PaginaDatiEconomici::SpostaGiu()
{
    SpostaRigaQuadro(m_quadro, true);
}

void PaginaDatiEconomici::SpostaSu()
{
    SpostaRigaQuadro(m_quadro, false);
}
