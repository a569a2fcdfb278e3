#pragma once
// A document folder with settings pointing at a temporary folder, for the
// composition tests.

#include "DocumentoProva.h"
#include "Settaggi.h"
#include "ui/ScriptedDialogs.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class ProvaComposizione : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        m_temp = Settaggi::TempPath;
        m_tipo = Settaggi::TipoWP;
        m_pie = Settaggi::FooterActivated;
        m_testoPie = Settaggi::FooterText;
        QDir(dir.path()).mkpath(QStringLiteral("temp"));
        QDir(dir.path()).mkpath(QStringLiteral("doc"));
        Settaggi::TempPath = QDir(dir.path()).filePath(QStringLiteral("temp"));
        Settaggi::TipoWP = 3;
        Settaggi::FooterActivated = 0;
        Settaggi::FooterText.clear();
        doc = std::make_unique<fixtures::DocumentoProva>(QDir(dir.path()).filePath(QStringLiteral("doc")));
        QString errore;
        ASSERT_TRUE(doc->crea(&errore)) << errore.toStdString();
        dialoghi = std::make_unique<ui::ScriptedDialogs>();
    }
    void TearDown() override
    {
        dialoghi.reset();
        Settaggi::TempPath = m_temp;
        Settaggi::TipoWP = m_tipo;
        Settaggi::FooterActivated = m_pie;
        Settaggi::FooterText = m_testoPie;
    }

    QTemporaryDir dir;
    std::unique_ptr<fixtures::DocumentoProva> doc;
    std::unique_ptr<ui::ScriptedDialogs> dialoghi;

private:
    QString m_temp;
    int m_tipo = 0;
    int m_pie = 0;
    QString m_testoPie;
};
