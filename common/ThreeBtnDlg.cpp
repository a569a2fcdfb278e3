/*
 * Builds a modal prompt with a label, a text field and a right-aligned row of three buttons. Any
 * button stores the field's text and its own number (1 to 3) and accepts the dialog.
 * EseguiThreeBtn fills the widgets, runs the dialog and packs the text and the number into one
 * string.
 */
#include "ThreeBtnDlg.h"

#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TThreeBtnDlg::TThreeBtnDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ThreeBtnDlg"));
    auto* colonna = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(320);
    colonna->addWidget(Label1);
    colonna->addWidget(Edit1);
    auto* riga = new QHBoxLayout;
    riga->addStretch(1);
    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    Button3 = new QPushButton(this);
    int n = 1;
    for (QPushButton* b : {Button1, Button2, Button3}) {
        b->setObjectName(QStringLiteral("Button%1").arg(n));
        riga->addWidget(b);
        // n is captured by value, so each lambda reports its button's own position after the loop
        // variable moves on.
        connect(b, &QPushButton::clicked, this, [this, n] { Premi(n); });
        ++n;
    }
    // As the default button, the first one answers Enter.
    Button1->setDefault(true);
    colonna->addLayout(riga);
}

void TThreeBtnDlg::Premi(int pulsante)
{
    TestoRisposta = Edit1->text();
    PulsantePremuto = pulsante;
    accept();
}

void TThreeBtnDlg::keyPressEvent(QKeyEvent* event)
{
    // Button 3 is the cancel button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape goes through the third button's click, so the answer carries 3 rather than the 0
        // that a plain reject would leave.
        Button3->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EseguiThreeBtn(const QString& etichetta, const QString& testo, const QString& caption, const QString& pulsante1,
                    const QString& pulsante2, const QString& pulsante3, QString& risultato)
{
    TThreeBtnDlg dlg(ui::dialogParent());
    dlg.setWindowTitle(caption);
    dlg.Label1->setText(etichetta);
    dlg.Edit1->setText(testo);
    dlg.Button1->setText(pulsante1);
    dlg.Button2->setText(pulsante2);
    dlg.Button3->setText(pulsante3);
    dlg.exec();
    // Example: the text "abc" with the second button gives "abc|2".
    risultato = dlg.TestoRisposta + QLatin1Char('|') + QString::number(dlg.PulsantePremuto);
}
