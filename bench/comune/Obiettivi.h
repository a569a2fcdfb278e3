#pragma once
// What every benchmark shares: the clock, the stock tools it compares with,
// and its goals. Each goal is printed with the figures it compares and
// whether it was met; esito() is the exit status: non-zero, after a line
// saying "not met", when any goal was missed or any check failed, and after
// one saying "not measured" when a goal could not be measured (a goal that
// was not measured was not met).

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace bench {

// Wall-clock milliseconds of one run of the work.
double Millisecondi(const std::function<void()>& lavoro);
// Processor milliseconds this process has used so far.
double MillisecondiCpu();
// The median (the mean of the two middle values for an even count); -1 when empty.
double Mediana(std::vector<double> valori);
// The best (lowest) wall time of `volte` runs of the work, `prima` run before
// each one untimed; -1 as soon as a run reports failure.
double Migliore(int volte, const std::function<bool()>& lavoro, const std::function<void()>& prima = {});
// Runs a program to its end (in `cartella` when given); true when it exited 0.
bool Esegui(const QString& programma, const QStringList& argomenti, const QString& cartella = {});

class Obiettivi {
public:
    // "<cosa>: ours X ms, <anchor> Y ms, ratio R (goal <= G): met"; a side
    // below zero (it failed) leaves the goal not measured.
    bool rapporto(const QString& cosa, double nostro, const QString& ancora, double loro, double massimo);
    // "<cosa>: not measured (<perche>)": a goal whose figures are missing, the
    // anchor not installed or failing.
    bool nonMisurato(const QString& cosa, const QString& perche);
    // "<cosa>: X <unita> (goal < G <unita>): met"; below zero (it failed): not measured.
    bool sotto(const QString& cosa, double valore, double limite, const QString& unita = QStringLiteral("ms"));
    // A check without a figure: the same results on both sides, a step that worked.
    bool verifica(const QString& cosa, bool ok);
    bool tuttiRaggiunti() const { return m_mancati.isEmpty() && m_nonMisurati.isEmpty(); }
    // 0 when every goal was met; otherwise prints "not met: ..." and "not
    // measured: ..." and gives 1.
    int esito() const;

private:
    bool segna(const QString& cosa, bool ok);
    QStringList m_mancati;
    QStringList m_nonMisurati; // each with its reason
};

} // namespace bench
