#pragma once
// The small modal forms that show a progress bar while a work runs: the work
// starts from a one-shot 100 ms timer once the form is shown, and the form
// closes itself at the end.

#include <QDialog>

#include <functional>

class QProgressBar;

class TFormAvanzamento : public QDialog {
    Q_OBJECT
public:
    // The work gets the callback that moves the bar: (done, total).
    using Lavoro = std::function<void(const std::function<void(int, int)>& avanzamento)>;

    TFormAvanzamento(const QString& titolo, const QString& nome, Lavoro lavoro, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Timer1Timer();

    // The shortest time between two moves of the bar.
    static constexpr int kIntervalloMs = 40;

    Lavoro m_lavoro;
    QProgressBar* m_progresso;
    bool m_avviato = false;
};

// Creates the form, shows it modally until the work is done, frees it.
void EseguiConAvanzamento(const QString& titolo, const QString& nome, const TFormAvanzamento::Lavoro& lavoro);
