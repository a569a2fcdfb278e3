#pragma once
// An extended editor shown without blocking, over scripted dialogs, as the
// editor's dialogs find it through EditorEstesoForm.

#include "EditorEsteso.h"
#include "EditorEstesoForm.h"
#include "RoutineTesto.h"
#include "richtext/TextControl.h"
#include "ui/ScriptedDialogs.h"

#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace editortest {

// RTF of the paragraphs; a paragraph "\f" starts a new page.
inline QByteArray Rtf(const QStringList& paragrafi)
{
    richtext::TextControlModel tx;
    tx.setText(paragrafi.join(QStringLiteral("\r\n")));
    return LeggiRTF(tx);
}

class Editor : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (form)
            form->Modificato = false;
        form.reset();
        EditorEstesoForm = nullptr;
        LarghezzaDesktop = nullptr;
    }

    // Opens the editor over the text and waits until it is the active window.
    TEditorEstesoForm& apri(const QByteArray& rtf = {}, const QString& cartella = {})
    {
        form = std::make_unique<TEditorEstesoForm>();
        form->TestoRTF = rtf;
        form->CartellaVariabili = cartella;
        EditorEstesoForm = form.get();
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }
    richtext::TTXTextControl& controllo() { return form->TXTextControl1(); }
    richtext::TextControlModel& tx() { return form->tx(); }

    ui::ScriptedDialogs dialoghi;
    std::unique_ptr<TEditorEstesoForm> form;
};

} // namespace editortest
