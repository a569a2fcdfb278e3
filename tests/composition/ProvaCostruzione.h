#pragma once
// A new document's folder, a system folder with a master questionnaire and
// archives, and the wizard's in-memory tables, all built by code, for the
// tests of the building from a template.

#include "DocumentoProva.h"
#include "modelli/ComponiDaModello.h"
#include "ui/ScriptedDialogs.h"

#include "tables/Table.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class ProvaCostruzione : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A node of the document's tree with a fixed IDUNICO (0 = the next one).
    int nodo(int padre, const QString& titolo, int id = 0, const QByteArray& testo = {});
    // A tree with the root, "PRESCRIZIONI TECNICHE", 208, 209, 210 and
    // "CRITERI AMBIENTALI MINIMI" with its award-criteria child.
    void alberoBase();
    void materiale(int id, const QString& titolo, bool sempre);
    void norma(int id, const QString& titolo, bool sempre);
    void modalita(int id, int ordine, const QString& titolo, const QString& materiali, int norma, bool selezionata);
    void importo(const QString& campo, qint64 centesimi);
    // Answers "RISPOSTA" of the built document's question, "" when missing.
    QString risposta(int numero);
    // TITOLO of the children of padre in ORDINE order.
    QStringList figli(int padre);
    int idDi(const QString& titolo);
    bool checkDomande();
    void si(int coppia) { giu.insert(QStringLiteral("cxButtonSI%1").arg(coppia)); }
    void no(int coppia) { giu.insert(QStringLiteral("cxButtonNO%1").arg(coppia)); }
    // Runs the building; fails the test on an error.
    void costruisci();

    QTemporaryDir dir;
    QString cartella;
    QString sistema;
    std::unique_ptr<fixtures::DocumentoProva> doc;
    std::unique_ptr<fixtures::DocumentoProva> master;
    std::unique_ptr<ui::ScriptedDialogs> dialoghi;
    QSet<QString> giu;
    tables::Table dati;
    tables::Table quadro;
    tables::Table elenco;
    StatoCostruzione stato;
};
