#pragma once
// Parts shared by the control's dialogs: spin boxes for lengths shown in
// centimetres or points and kept in twips, and the OK and Cancel buttons.

#include <QDoubleSpinBox>

class QDialog;
class QDialogButtonBox;

namespace richtext::dialogs {

constexpr double kTwipsPerCm = 1440 / 2.54;

QDoubleSpinBox* centimetres(QWidget* parent, double min, double max);
QDoubleSpinBox* points(QWidget* parent, double min, double max);
int cmToTwips(const QDoubleSpinBox* box);
int ptToTwips(const QDoubleSpinBox* box);
void setCm(QDoubleSpinBox* box, int twips);
void setPt(QDoubleSpinBox* box, int twips);

// "OK" and "Annulla", accepting and rejecting the dialog.
QDialogButtonBox* okCancel(QDialog* dialog);

} // namespace richtext::dialogs
