#include "Obiettivi.h"

#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace bench {

namespace {

// Four significant digits: 1234 ms and 1.104 ms alike.
QString Cifra(double v)
{
    return QString::number(v, 'g', std::max(4, int(std::log10(std::max(1.0, std::abs(v)))) + 1));
}

} // namespace

double Millisecondi(const std::function<void()>& lavoro)
{
    QElapsedTimer t;
    t.start();
    lavoro();
    return t.nsecsElapsed() / 1e6;
}

double MillisecondiCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Mediana(std::vector<double> valori)
{
    if (valori.empty())
        return -1;
    std::sort(valori.begin(), valori.end());
    const size_t n = valori.size();
    return n % 2 ? valori[n / 2] : (valori[n / 2 - 1] + valori[n / 2]) / 2;
}

double Migliore(int volte, const std::function<bool()>& lavoro, const std::function<void()>& prima)
{
    double migliore = -1;
    for (int i = 0; i < volte; ++i) {
        if (prima)
            prima();
        bool ok = false;
        const double ms = Millisecondi([&] { ok = lavoro(); });
        if (!ok)
            return -1;
        migliore = migliore < 0 ? ms : std::min(migliore, ms);
    }
    return migliore;
}

bool Esegui(const QString& programma, const QStringList& argomenti, const QString& cartella)
{
    QProcess p;
    if (!cartella.isEmpty())
        p.setWorkingDirectory(cartella);
    p.start(programma, argomenti);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool Obiettivi::segna(const QString& cosa, bool ok)
{
    if (!ok)
        m_mancati << cosa;
    return ok;
}

bool Obiettivi::rapporto(const QString& cosa, double nostro, const QString& ancora, double loro, double massimo)
{
    if (nostro < 0 || loro <= 0)
        return nonMisurato(cosa, nostro < 0 ? QStringLiteral("ours failed") : ancora + QStringLiteral(" failed"));
    const double r = nostro / loro;
    const bool ok = r <= massimo;
    std::printf("%s: ours %s ms, %s %s ms, ratio %.2f (goal <= %.2f): %s\n", qPrintable(cosa), qPrintable(Cifra(nostro)),
                qPrintable(ancora), qPrintable(Cifra(loro)), r, massimo, ok ? "met" : "not met");
    return segna(cosa, ok);
}

bool Obiettivi::nonMisurato(const QString& cosa, const QString& perche)
{
    std::printf("%s: not measured (%s)\n", qPrintable(cosa), qPrintable(perche));
    m_nonMisurati << cosa + QStringLiteral(" (") + perche + u')';
    return false;
}

bool Obiettivi::sotto(const QString& cosa, double valore, double limite, const QString& unita)
{
    if (valore < 0)
        return nonMisurato(cosa, QStringLiteral("it failed"));
    const bool ok = valore < limite;
    std::printf("%s: %s %s (goal < %s %s): %s\n", qPrintable(cosa), qPrintable(Cifra(valore)), qPrintable(unita),
                qPrintable(Cifra(limite)), qPrintable(unita), ok ? "met" : "not met");
    return segna(cosa, ok);
}

bool Obiettivi::verifica(const QString& cosa, bool ok)
{
    if (!ok)
        std::printf("%s: FAILED\n", qPrintable(cosa));
    return segna(cosa, ok);
}

int Obiettivi::esito() const
{
    std::fflush(stdout);
    if (!m_mancati.isEmpty())
        std::fprintf(stderr, "not met: %s\n", qPrintable(m_mancati.join(QStringLiteral("; "))));
    if (!m_nonMisurati.isEmpty())
        std::fprintf(stderr, "not measured: %s\n", qPrintable(m_nonMisurati.join(QStringLiteral("; "))));
    return tuttiRaggiunti() ? 0 : 1;
}

} // namespace bench
