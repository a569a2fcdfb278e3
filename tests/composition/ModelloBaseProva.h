#pragma once
// Template tables built by code in a temporary SystemPath/2018/MODELLO and
// ModelliPath, for the template editor's tests.

#include "DocumentoProva.h"
#include "SettaggiSalvati.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Acts on the modal dialog of type D once it is shown.
template <typename D>
void AlProssimoDialogo(std::function<void(D&)> azione)
{
    QTimer::singleShot(0, [azione] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        azione(*d);
    });
}

class ModelloBaseProva : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Settaggi::SystemPath = QDir(dir.path()).filePath(QStringLiteral("sistema"));
        Settaggi::ModelliPath = QDir(dir.path()).filePath(QStringLiteral("modelli"));
        ASSERT_TRUE(QDir().mkpath(cartellaModelli()));
        ASSERT_TRUE(QDir().mkpath(Settaggi::ModelliPath));
        Settaggi::ClipboardArgomenti.clear();
        dialoghi = std::make_unique<ui::ScriptedDialogs>();
    }
    void TearDown() override
    {
        dialoghi.reset();
        Settaggi::ClipboardArgomenti.clear();
    }

    static QString cartellaModelli() { return QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018/MODELLO")); }

    // A template named nome in cartella: the root (1), then the rows that
    // riempi appends through the builder; the INDICE file is then renamed.
    void crea(const QString& cartella, const QString& nome, const std::function<void(fixtures::DocumentoProva&)>& riempi)
    {
        const QString lavoro = QDir(dir.path()).filePath(QStringLiteral("lavoro_") + nome);
        ASSERT_TRUE(QDir().mkpath(lavoro));
        fixtures::DocumentoProva doc(lavoro);
        QString errore;
        ASSERT_TRUE(doc.crea(&errore)) << errore.toStdString();
        riempi(doc);
        ASSERT_TRUE(QFile::copy(QDir(lavoro).filePath(QStringLiteral("INDICE.DAT")),
                                QDir(cartella).filePath(nome + QStringLiteral(".DAT"))));
    }

    QTemporaryDir dir;
    std::unique_ptr<ui::ScriptedDialogs> dialoghi;

private:
    SettaggiSalvati salvati;
};
