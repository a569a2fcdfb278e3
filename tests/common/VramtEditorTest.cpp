#include "VramtEditorForm.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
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
