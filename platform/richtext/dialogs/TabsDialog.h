#pragma once
// The control's tab-stop dialog: the stops of the paragraph at the caret,
// edited as a list and written back to the selection's paragraphs.

#include <QDialog>
#include <QList>

class QComboBox;
class QDoubleSpinBox;
class QListWidget;

namespace richtext {
class TextControlModel;
namespace dialogs {

class TabsDialog : public QDialog {
    Q_OBJECT
public:
    struct Stop {
        int pos;  // twips
        int type; // 1 left, 2 right, 3 centre, 4 decimal
        bool operator==(const Stop&) const = default;
    };
    TabsDialog(TextControlModel& model, QWidget* parent = nullptr);
    const QList<Stop>& stops() const { return m_stops; }
    // The stop of the position and type fields, replacing one at the same place.
    void setStop();
    void clearStop();
    void clearAll();
    void apply();

    QDoubleSpinBox* position;
    QComboBox* type;
    QListWidget* list;

private:
    void refill();

    TextControlModel& m_model;
    QList<Stop> m_stops;
    QList<Stop> m_shown; // as the dialog opened
};

} // namespace dialogs
} // namespace richtext
