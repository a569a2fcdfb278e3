#include "ThreeBtnDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs the prompt and acts on it once it is shown.
QString Esegui(const std::function<void(TThreeBtnDlg&)>& azione)
{
    QTimer::singleShot(0, [azione] {
        auto* dlg = qobject_cast<TThreeBtnDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        azione(*dlg);
    });
    QString risultato;
    EseguiThreeBtn(QStringLiteral("Nome:"), QStringLiteral("Bozza"), QStringLiteral("Titolo"), QStringLiteral("Uno"),
                   QStringLiteral("Due"), QStringLiteral("Tre"), risultato);
    return risultato;
}

TEST(ThreeBtn, ResultIsTextAndButtonNumber)
{
    EXPECT_EQ(Esegui([](TThreeBtnDlg& d) {
                  EXPECT_EQ(d.windowTitle(), "Titolo");
                  EXPECT_EQ(d.Label1->text(), "Nome:");
                  EXPECT_EQ(d.Button2->text(), "Due");
                  EXPECT_TRUE(d.Button1->isDefault());
                  d.Edit1->setText(QStringLiteral("testo"));
                  d.Button2->click();
              }),
              "testo|2");
    EXPECT_EQ(Esegui([](TThreeBtnDlg& d) { d.Button1->click(); }), "Bozza|1");
}

TEST(ThreeBtn, EscapeChoosesButtonThreeAndClosingGivesZero)
{
    EXPECT_EQ(Esegui([](TThreeBtnDlg& d) {
                  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                  QApplication::sendEvent(&d, &esc);
              }),
              "Bozza|3");
    EXPECT_EQ(Esegui([](TThreeBtnDlg& d) { d.close(); }), "|0");
}

} // namespace
