#pragma once
// "Dati economici": the nine amounts of DATI (two of them totals, read
// only) and the economic table QUADRO by category tab (tab index + 1 =
// TIPO). Tab 4 is always hidden; tab 5 (DPR 207/2010 categories) shows when
// DATI.SUPERBONUS is false, tab 6 (superbonus intervention types) when it
// is true. On those two tabs the description is chosen from CATDPR207 or
// CATDETFIS and ID follows the choice.

#include "tables/Table.h"
#include "ui/TableModel.h"

#include <QWidget>

class QMenu;
class QTabBar;

namespace ui {
class DbEdit;
class DbGrid;
}

class PaginaDatiEconomici : public QWidget {
    Q_OBJECT
public:
    PaginaDatiEconomici(tables::Table& dati, tables::Table& quadro, tables::Table& catDpr207,
                        tables::Table& catDetFis, QWidget* parent = nullptr);
    ~PaginaDatiEconomici() override;

    QTabBar* cxPageControlQUADRO() const { return m_schede; }
    ui::DbGrid* griglia() const { return m_griglia; }
    ui::DbEdit* editor(const QString& campo) const;

    // Tabs 5 and 6 after DATI.SUPERBONUS; a hidden selected tab gives way to the first.
    void AggiornaSchedeCategorie();
    // cxPageControlQUADROPageChanging: QUADRO restricted to the tab's TIPO,
    // columns and choices for the tab. Run again after QUADRO reopens.
    void cxPageControlQUADROPageChanging(int indice);
    // The grid's text when the tab has no rows.
    void ImpostaTestoGrigliaVuota(const QString& testo);
    // The block " CATEGORIE OMOGENEE DEI LAVORI": its strip, tabs and grid.
    void MostraCategorie(bool visibili);
    int TipoSelezionato() const;

    // The window's commands 5 to 9 on this page.
    void Appendi();
    void Inserisci();
    void Elimina();
    void SpostaGiu();
    void SpostaSu();

private:
    ui::Choices ScelteCategorie() const;
    void CollegaDescrizione();
    void DescrizioneChange(tables::Field& campo);

    tables::Table& m_dati;
    tables::Table& m_quadro;
    tables::Table& m_catDpr207;
    tables::Table& m_catDetFis;
    QTabBar* m_schede = nullptr;
    ui::TableModel* m_modello = nullptr;
    ui::DbGrid* m_griglia = nullptr;
    QMenu* m_popup = nullptr;
    QWidget* m_titoloCategorie = nullptr;
    QString m_testoVuoto = QStringLiteral("Nessuna categoria inserita");
    int m_osservatore = 0;
    mutable ui::Choices m_scelte[2]; // tabs 5 and 6, read once
};
