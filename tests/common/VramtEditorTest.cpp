#include "VramtEditorForm.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString Esegui(bool modificabile, const std::function<void(TVramtEditorForm&)>& azione)
{
    QTimer::singleShot(0, [azione] {
        auto* form = qobject_cast<TVramtEditorForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        azione(*form);
    });
    QString risultato;
    EseguiVramtEditor(QStringLiteral("Note"), QStringLiteral("originale"), modificabile, risultato);
    return risultato;
}

TEST(VramtEditor, OkTakesTheEditedTextOnlyAfterAChange)
{
    EXPECT_EQ(Esegui(true, [](TVramtEditorForm& f) {
                  EXPECT_EQ(f.windowTitle(), "Note");
                  EXPECT_FALSE(f.Memo1->isReadOnly());
                  EXPECT_FALSE(f.btnOK->isEnabled());
                  f.Memo1->setPlainText(QStringLiteral("cambiato"));
                  EXPECT_TRUE(f.btnOK->isEnabled());
                  f.Memo1->setPlainText(QStringLiteral("originale"));
                  EXPECT_FALSE(f.btnOK->isEnabled());
                  f.Memo1->setPlainText(QStringLiteral("cambiato"));
                  f.btnOK->click();
              }),
              "cambiato");
    EXPECT_EQ(Esegui(true, [](TVramtEditorForm& f) {
                  f.Memo1->setPlainText(QStringLiteral("cambiato"));
                  f.btnChiudi->click();
              }),
              "originale");
}

// Texts come with CR LF line ends (reports, notes); undoing the edits gives
// back the text shown, and OK goes off again.
TEST(VramtEditor, UndoingEveryEditDisablesOkAgain)
{
    for (const QString& testo : {QStringLiteral("una riga"), QStringLiteral("riga 1\r\nriga 2\r\n")}) {
        TVramtEditorForm form;
        form.Imposta(QStringLiteral("Dati mancanti"), testo, true);
        form.show();
        form.Memo1->setFocus();
        QTest::keyClicks(form.Memo1, QStringLiteral("abc"));
        EXPECT_TRUE(form.btnOK->isEnabled());
        while (form.Memo1->document()->isUndoAvailable())
            form.Memo1->undo();
        EXPECT_FALSE(form.btnOK->isEnabled()) << testo.toStdString();
    }
}

TEST(VramtEditor, ReadOnlyShowsNoOkAndReturnsTheTextGiven)
{
    EXPECT_EQ(Esegui(false, [](TVramtEditorForm& f) {
                  EXPECT_TRUE(f.btnOK->isHidden());
                  EXPECT_TRUE(f.Memo1->isReadOnly());
                  f.close();
              }),
              "originale");
}

} // namespace
