#pragma once
// The stay-on-top window that shows the progress of a direct save or of a
// download by name. At most one exists at a time (ProgressBarForm).

#include <QDialog>

class QLabel;
class QProgressBar;

class TProgressBarForm : public QDialog {
    Q_OBJECT

public:
    explicit TProgressBarForm(QWidget* parent = nullptr);

    QLabel* ImageGD;
    QLabel* ImageOD;
    QLabel* ImageDB;
    QLabel* cxLabelUSER;
    QLabel* cxLabelWORK;
    QProgressBar* cxProgressBar1;

    // Shows `nStep` bytes done of `nSteps`; nothing when nSteps < nStep.
    void AggiornacxLabelSTEP(int nStep, int nSteps);

protected:
    void showEvent(QShowEvent* event) override;
};

extern TProgressBarForm* ProgressBarForm;

// Creates the window and shows it, not modal.
void MostraProgressBarForm();
// Frees the window.
void ChiudiProgressBarForm();
