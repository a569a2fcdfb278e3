#pragma once
// The control's paragraph dialog: alignment, indents, spacing and line
// spacing of the paragraphs in the selection.

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

namespace richtext {
class TextControlModel;
namespace dialogs {

class ParagraphDialog : public QDialog {
    Q_OBJECT
public:
    ParagraphDialog(TextControlModel& model, QWidget* parent = nullptr);
    void apply();

    QComboBox* alignment;
    QDoubleSpinBox* left;
    QDoubleSpinBox* firstLine;
    QDoubleSpinBox* right;
    QDoubleSpinBox* before;
    QDoubleSpinBox* after;
    QComboBox* spacing; // single or exact
    QDoubleSpinBox* exact;

private:
    TextControlModel& m_model;
};

} // namespace dialogs
} // namespace richtext
