#include "CharacterDialog.h"

#include "DialogUnits.h"
#include "richtext/TextControlModel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

namespace richtext::dialogs {

namespace {

QCheckBox* styleBox(const QString& text, int value, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setTristate(value == 2);
    box->setCheckState(value == 2 ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked);
    return box;
}

int valueOf(const QCheckBox* box)
{
    return box->checkState() == Qt::PartiallyChecked ? 2 : box->checkState() == Qt::Checked ? 1 : 0;
}

} // namespace

CharacterDialog::CharacterDialog(TextControlModel& model, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_family(model.fontName())
    , m_size(model.fontSize())
    , m_styles{model.fontBold(), model.fontItalic(), model.fontUnderline()}
{
    setObjectName(QStringLiteral("CharacterDialog"));
    setWindowTitle(QStringLiteral("Carattere"));
    auto* form = new QFormLayout(this);
    font = new QFontComboBox(this);
    if (!m_family.isEmpty()) {
        font->setCurrentFont(QFont(m_family));
        // A font that is not installed is still shown by the text's own name,
        // not by the one that stands in for it.
        font->setEditText(m_family);
    } else {
        font->setCurrentIndex(-1);
    }
    size = new QSpinBox(this);
    size->setRange(0, 1638);
    size->setSpecialValueText(QStringLiteral(" "));
    size->setValue(m_size);
    bold = styleBox(QStringLiteral("&Grassetto"), m_styles[0], this);
    italic = styleBox(QStringLiteral("&Corsivo"), m_styles[1], this);
    underline = styleBox(QStringLiteral("&Sottolineato"), m_styles[2], this);
    form->addRow(QStringLiteral("&Tipo di carattere:"), font);
    form->addRow(QStringLiteral("&Dimensione:"), size);
    form->addRow(bold);
    form->addRow(italic);
    form->addRow(underline);
    form->addRow(okCancel(this));
}

void CharacterDialog::apply()
{
    // Only a font the user picked or typed replaces the text's own.
    const QString family = font->currentText().trimmed();
    if (!family.isEmpty() && family != m_family)
        m_model.setFontName(family);
    if (size->value() > 0 && size->value() != m_size)
        m_model.setFontSize(size->value());
    const int values[3] = {valueOf(bold), valueOf(italic), valueOf(underline)};
    void (TextControlModel::*setters[3])(int) = {&TextControlModel::setFontBold, &TextControlModel::setFontItalic,
                                                 &TextControlModel::setFontUnderline};
    for (int i = 0; i < 3; ++i)
        if (values[i] != m_styles[i] && values[i] != 2)
            (m_model.*setters[i])(values[i]);
}

} // namespace richtext::dialogs
