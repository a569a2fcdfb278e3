#pragma once
// The control's table dialog: outside a table it inserts one (rows and
// columns at the caret); inside one it sets the column width, the borders
// and the distance of the text from the cell edges of the whole table.

#include <QDialog>

#include <array>

class QDoubleSpinBox;
class QSpinBox;

namespace richtext {
class TextControlModel;
namespace dialogs {

class TableDialog : public QDialog {
    Q_OBJECT
public:
    TableDialog(TextControlModel& model, QWidget* parent = nullptr);
    bool inserting() const { return m_table == 0; }
    // Returns the id of the inserted or changed table, 0 on failure.
    int apply();

    QSpinBox* rows = nullptr;
    QSpinBox* columns = nullptr;
    QDoubleSpinBox* width = nullptr;
    QSpinBox* borders = nullptr;
    QDoubleSpinBox* distance = nullptr;

private:
    TextControlModel& m_model;
    int m_table;
    std::array<double, 3> m_shown{}; // width, borders, distance as the dialog opened
};

} // namespace dialogs
} // namespace richtext
