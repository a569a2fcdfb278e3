#pragma once
// The control's paragraph dialog: alignment, indents, spacing and line
// spacing of the paragraphs in the selection.

#include <QDialog>

#include <array>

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
    struct Values {
        int alignment;
        std::array<double, 5> indents;
        double exact; // 0: single spacing
    };
    Values values() const;

    TextControlModel& m_model;
    Values m_shown; // as the dialog opened
};

} // namespace dialogs
} // namespace richtext
