#include "ParagraphDialog.h"

#include "DialogUnits.h"
#include "richtext/ParagraphExtras.h"
#include "richtext/TextControlModel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace richtext::dialogs {

ParagraphDialog::ParagraphDialog(TextControlModel& model, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("ParagraphDialog"));
    setWindowTitle(QStringLiteral("Paragrafo"));
    auto* form = new QFormLayout(this);
    alignment = new QComboBox(this);
    alignment->addItems({QStringLiteral("Sinistra"), QStringLiteral("Destra"), QStringLiteral("Centrato"),
                         QStringLiteral("Giustificato")});
    left = centimetres(this, 0, 50);
    firstLine = centimetres(this, -50, 50);
    right = centimetres(this, 0, 50);
    before = points(this, 0, 500);
    after = points(this, 0, 500);
    spacing = new QComboBox(this);
    spacing->addItems({QStringLiteral("Singola"), QStringLiteral("Esatta")});
    exact = points(this, 1, 500);
    form->addRow(QStringLiteral("&Allineamento:"), alignment);
    form->addRow(QStringLiteral("Rientro &sinistro:"), left);
    form->addRow(QStringLiteral("&Prima riga:"), firstLine);
    form->addRow(QStringLiteral("Rientro &destro:"), right);
    form->addRow(QStringLiteral("Spazio pri&ma:"), before);
    form->addRow(QStringLiteral("Spazio d&opo:"), after);
    form->addRow(QStringLiteral("&Interlinea:"), spacing);
    form->addRow(QStringLiteral("&Valore:"), exact);
    form->addRow(okCancel(this));
    connect(spacing, &QComboBox::currentIndexChanged, this, [this](int index) { exact->setEnabled(index == 1); });

    alignment->setCurrentIndex(std::max(0, model.alignment()));
    const ParagraphIndents in = paragraphIndents(model);
    setCm(left, in.left);
    setCm(firstLine, in.firstLine);
    setCm(right, in.right);
    setPt(before, in.spaceBefore);
    setPt(after, in.spaceAfter);
    const int line = model.lineSpacingT();
    spacing->setCurrentIndex(line > 0 ? 1 : 0);
    setPt(exact, line > 0 ? line : 240);
    exact->setEnabled(line > 0);
    m_shown = values();
}

ParagraphDialog::Values ParagraphDialog::values() const
{
    return {alignment->currentIndex(),
            {left->value(), firstLine->value(), right->value(), before->value(), after->value()},
            spacing->currentIndex() == 1 ? exact->value() : 0};
}

// Only the groups the user changed are set: the paragraphs of the selection
// keep the rest as each had it.
void ParagraphDialog::apply()
{
    const Values now = values();
    if (now.alignment != m_shown.alignment)
        m_model.setAlignment(alignment->currentIndex());
    if (now.indents != m_shown.indents)
        setParagraphIndents(m_model, {cmToTwips(left), cmToTwips(firstLine), cmToTwips(right), ptToTwips(before), ptToTwips(after)});
    if (now.exact != m_shown.exact)
        m_model.setLineSpacingT(spacing->currentIndex() == 1 ? ptToTwips(exact) : 0);
}

} // namespace richtext::dialogs
