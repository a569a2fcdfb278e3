#pragma once
// A bare main window (an MDI area) over temporary data, temporary and system
// folders, with every box and file dialog answered by a script.

#include "ComandiDocumento.h"
#include "PraticaForm.h"
#include "ui/ScriptedDialogs.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace praticatest {

class FinestraProva : public FinestraDocumenti {
public:
    FinestraProva();
    QWidget* finestra() override { return &principale; }
    QMdiArea* areaDocumenti() override { return area; }
    TListaRecenti& recenti() override { return lista; }
    void RegistraDocumento(QMdiSubWindow*) override { ++registrati; }
    void NascondiPanel(bool visibile) override { pannelloVisibile = visibile; }

    QMainWindow principale;
    QMdiArea* area;
    TListaRecenti lista;
    int registrati = 0;
    bool pannelloVisibile = false; // the cover panel over the documents area
};

class Pratica : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString dati(const QString& nome) const;
    // Working folders that exist under TempPath.
    QStringList cartelleLavoro() const;
    TPraticaForm* attiva() { return PraticaAttiva(*finestra); }
    // A new empty document; fails the test when no window came.
    TPraticaForm* nuovo();
    // Appends an article under a parent and shows it in the tree.
    int aggiungiArticolo(TPraticaForm& p, int padre, const QString& titolo, const QByteArray& testo = {});
    // Saves the active document under a name in the data folder.
    bool salvaCome(const QString& nome);
    // Closing the active document asks "Salvare le modifiche a Nuovo
    // documento?": Annulla keeps its window, No closes it unsaved.
    void chiudiDopoLaDomanda();
    void chiudiTutto();

    QTemporaryDir dir;
    std::unique_ptr<ui::ScriptedDialogs> dialoghi;
    std::unique_ptr<FinestraProva> finestra;

private:
    QString m_temp, m_data, m_system, m_cwd;
};

} // namespace praticatest
