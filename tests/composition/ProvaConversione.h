#pragma once
// Temporary folders for the older release's documents, the data, working
// and system folders, a registry of its own and scripted boxes.

#include "PraticaParadox.h"
#include "TestSupport.h"
#include "ui/ScriptedDialogs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class ProvaConversione : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An older document "nome" in the old folder: a three-level INDICE whose
    // root has PADRE 0 and whose article comes before its chapter, long
    // memos, amounts and a date.
    void scriviPratica(const QString& nome);
    QString vecchie() const { return percorso(QStringLiteral("vecchie")); }
    QString percorso(const QString& relativo) const;
    QString documento(const QString& nome) const;
    // Working folders left under TempPath.
    QStringList cartelleLavoro() const;
    // Unpacks a document file into a folder of its own and returns the folder.
    QString estrai(const QString& fileDocumento);

    QTemporaryDir dir;
    std::unique_ptr<testsupport::ScopedEnv> registro;
    std::unique_ptr<ui::ScriptedDialogs> dialoghi;

    static QByteArray testoLungo(int lunghezza, char seme);

private:
    QString m_temp, m_data, m_system;
    int m_estratti = 0;
};
