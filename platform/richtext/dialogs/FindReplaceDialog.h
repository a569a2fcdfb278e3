#pragma once
// The control's find (and replace) dialog. Searching goes on from the
// selection and wraps once around the text; "Sostituisci tutto" replaces
// every match from the top in one undo step and goes on after each
// replacement, so a replacement that holds the searched text is never
// searched again.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace richtext {
class TextControlModel;
namespace dialogs {

class FindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    FindReplaceDialog(TextControlModel& model, bool replace, bool readOnly, QWidget* parent = nullptr);

    // Selects the next match; false (and a message) when there is none.
    bool findNext();
    // Replaces the selected match, then finds the next one.
    bool replaceOne();
    // Returns how many were replaced.
    int replaceAll();

    QLineEdit* what;
    QLineEdit* with = nullptr;
    QCheckBox* wholeWord;
    QCheckBox* matchCase;
    QRadioButton* up;
    QRadioButton* down;

signals:
    void changed(); // the selection or the text changed

private:
    int flags() const;
    bool selectionMatches() const;
    void notFound();

    TextControlModel& m_model;
};

} // namespace dialogs
} // namespace richtext
