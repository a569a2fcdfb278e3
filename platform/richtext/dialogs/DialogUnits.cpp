#include "DialogUnits.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include <cmath>

namespace richtext::dialogs {

namespace {

QDoubleSpinBox* lengthBox(QWidget* parent, double min, double max, int decimals, double step, const QString& unit)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(min, max);
    box->setDecimals(decimals);
    box->setSingleStep(step);
    box->setSuffix(unit);
    return box;
}

} // namespace

QDoubleSpinBox* centimetres(QWidget* parent, double min, double max)
{
    return lengthBox(parent, min, max, 2, 0.25, QStringLiteral(" cm"));
}

QDoubleSpinBox* points(QWidget* parent, double min, double max)
{
    return lengthBox(parent, min, max, 1, 1, QStringLiteral(" pt"));
}

QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

int cmToTwips(const QDoubleSpinBox* box) { return int(std::lround(box->value() * kTwipsPerCm)); }
int ptToTwips(const QDoubleSpinBox* box) { return int(std::lround(box->value() * 20)); }
void setCm(QDoubleSpinBox* box, int twips) { box->setValue(twips / kTwipsPerCm); }
void setPt(QDoubleSpinBox* box, int twips) { box->setValue(twips / 20.0); }

} // namespace richtext::dialogs
