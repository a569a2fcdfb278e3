#include "FindReplaceDialog.h"

#include "richtext/TextControlModel.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace richtext::dialogs {

FindReplaceDialog::FindReplaceDialog(TextControlModel& model, bool replace, bool readOnly, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("FindReplaceDialog"));
    setWindowTitle(replace ? QStringLiteral("Sostituisci") : QStringLiteral("Trova"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* form = new QFormLayout;
    what = new QLineEdit(this);
    what->setObjectName(QStringLiteral("what"));
    form->addRow(QStringLiteral("&Trova:"), what);
    if (replace) {
        with = new QLineEdit(this);
        with->setObjectName(QStringLiteral("with"));
        form->addRow(QStringLiteral("Sostituisci co&n:"), with);
    }
    left->addLayout(form);
    wholeWord = new QCheckBox(QStringLiteral("Solo parole &intere"), this);
    matchCase = new QCheckBox(QStringLiteral("&Maiuscole/minuscole"), this);
    left->addWidget(wholeWord);
    left->addWidget(matchCase);
    auto* direction = new QGroupBox(QStringLiteral("Direzione"), this);
    auto* dl = new QHBoxLayout(direction);
    up = new QRadioButton(QStringLiteral("&Su"), direction);
    down = new QRadioButton(QStringLiteral("&Giù"), direction);
    down->setChecked(true);
    dl->addWidget(up);
    dl->addWidget(down);
    left->addWidget(direction);
    layout->addLayout(left);
    auto* right = new QVBoxLayout;
    auto* next = new QPushButton(QStringLiteral("Trova &successivo"), this);
    next->setDefault(true);
    right->addWidget(next);
    connect(next, &QPushButton::clicked, this, &FindReplaceDialog::findNext);
    if (replace) {
        auto* one = new QPushButton(QStringLiteral("Sostitu&isci"), this);
        auto* all = new QPushButton(QStringLiteral("Sostituisci t&utto"), this);
        one->setEnabled(!readOnly);
        all->setEnabled(!readOnly);
        right->addWidget(one);
        right->addWidget(all);
        connect(one, &QPushButton::clicked, this, &FindReplaceDialog::replaceOne);
        connect(all, &QPushButton::clicked, this, [this] {
            const int count = replaceAll();
            ui::dialogs().message({windowTitle(), QStringLiteral("Sostituzioni effettuate: %1.").arg(count),
                                   ui::Icon::Information, {ui::Button::Ok}});
        });
    }
    auto* close = new QPushButton(QStringLiteral("Chiudi"), this);
    right->addWidget(close);
    right->addStretch(1);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(right);
}

int FindReplaceDialog::flags() const
{
    return (up->isChecked() ? FindUp : 0) | (wholeWord->isChecked() ? FindWholeWord : 0)
        | (matchCase->isChecked() ? FindMatchCase : 0) | FindNoMessageBox;
}

void FindReplaceDialog::notFound()
{
    ui::dialogs().message({windowTitle(), QStringLiteral("Impossibile trovare \"%1\".").arg(what->text()),
                           ui::Icon::Information, {ui::Button::Ok}});
}

bool FindReplaceDialog::findNext()
{
    if (what->text().isEmpty())
        return false;
    int at = m_model.find(what->text(), -1, flags());
    if (at < 0) // once more from the other end
        at = m_model.find(what->text(), up->isChecked() ? m_model.textLength() : 0, flags());
    emit changed();
    if (at < 0) {
        notFound();
        return false;
    }
    return true;
}

bool FindReplaceDialog::selectionMatches() const
{
    const Qt::CaseSensitivity cs = matchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return m_model.selLength() > 0 && m_model.selText().compare(what->text(), cs) == 0;
}

bool FindReplaceDialog::replaceOne()
{
    if (!with || what->text().isEmpty())
        return false;
    if (selectionMatches()) {
        m_model.setSelText(with->text());
        emit changed();
    }
    return findNext();
}

int FindReplaceDialog::replaceAll()
{
    if (!with || what->text().isEmpty())
        return 0;
    const int findFlags = flags() & ~FindUp;
    QTextCursor group(m_model.current());
    group.beginEditBlock();
    int count = 0;
    int from = 0;
    while (from <= m_model.textLength()) {
        const int at = m_model.find(what->text(), from, findFlags);
        if (at < 0)
            break;
        m_model.setSelText(with->text());
        ++count;
        from = m_model.selStart();
    }
    group.endEditBlock();
    emit changed();
    return count;
}

} // namespace richtext::dialogs
