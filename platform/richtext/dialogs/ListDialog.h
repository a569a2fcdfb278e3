#pragma once
// The control's list dialog: no list, bullets or numbers for the paragraphs
// of the selection.

#include <QDialog>

class QRadioButton;

namespace richtext {
class TextControlModel;
namespace dialogs {

class ListDialog : public QDialog {
    Q_OBJECT
public:
    ListDialog(TextControlModel& model, QWidget* parent = nullptr);
    void apply();

    QRadioButton* none;
    QRadioButton* bullets;
    QRadioButton* numbers;

private:
    TextControlModel& m_model;
    int m_shown; // the kind the dialog opened with
};

} // namespace dialogs
} // namespace richtext
