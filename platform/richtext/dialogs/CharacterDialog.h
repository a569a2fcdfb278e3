#pragma once
// The control's character dialog: font, size and style of the selection.
// Only what the user changed is applied, so a mixed selection keeps its mix.

#include <QDialog>

class QCheckBox;
class QFontComboBox;
class QSpinBox;

namespace richtext {
class TextControlModel;
namespace dialogs {

class CharacterDialog : public QDialog {
    Q_OBJECT
public:
    CharacterDialog(TextControlModel& model, QWidget* parent = nullptr);
    void apply();

    QFontComboBox* font;
    QSpinBox* size;
    QCheckBox* bold;
    QCheckBox* italic;
    QCheckBox* underline;

private:
    TextControlModel& m_model;
    QString m_family;
    int m_size;
    int m_styles[3];
};

} // namespace dialogs
} // namespace richtext
