#pragma once
// A shown window holding the text control with its bars, for widget tests.

#include "richtext/ButtonBar.h"
#include "richtext/Ruler.h"
#include "richtext/StatusBar.h"
#include "richtext/TextControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

class RichTextViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        bar = new richtext::TTXButtonBar(&window);
        ruler = new richtext::TTXRuler(&window);
        control = new richtext::TTXTextControl(&window);
        status = new richtext::TTXStatusBar(&window);
        other = new QLineEdit(&window);
        for (QWidget* w : {static_cast<QWidget*>(bar), static_cast<QWidget*>(ruler), static_cast<QWidget*>(control),
                           static_cast<QWidget*>(status), static_cast<QWidget*>(other)})
            layout->addWidget(w);
        bar->setTextControl(control);
        ruler->setTextControl(control);
        status->setTextControl(control);
        window.resize(1000, 800);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        control->setFocus(Qt::OtherFocusReason);
    }

    richtext::TextControlModel& model() { return control->model(); }
    QToolButton* button(const char* name) { return bar->findChild<QToolButton*>(QString::fromLatin1(name)); }
    void select(int start, int length)
    {
        model().setSelStart(start);
        model().setSelLength(length);
        control->notifyCaret();
    }

    // Types text as key presses; letters outside ASCII come as their text.
    void type(const QString& text)
    {
        for (const QChar ch : text) {
            if (ch.unicode() < 128) {
                QTest::keyClick(control, char(ch.unicode()));
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(control, &press);
        }
    }

    QWidget window;
    richtext::TTXButtonBar* bar = nullptr;
    richtext::TTXRuler* ruler = nullptr;
    richtext::TTXTextControl* control = nullptr;
    richtext::TTXStatusBar* status = nullptr;
    QLineEdit* other = nullptr;
};
