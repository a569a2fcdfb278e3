#pragma once
// LibreOffice headless converting files to PDF, as the anchor of the
// benchmarks that write PDF. Its profile is made before anything is timed,
// and the cost of starting and ending it is measured apart (a one-line
// conversion), so that a benchmark can print the ratio to the whole run and
// to the conversion alone.

#include <QString>
#include <QTemporaryDir>

namespace bench {

class LibreOffice {
public:
    LibreOffice();
    bool disponibile() const { return m_avvio > 0; }
    // Why it is not: not installed, or failing on a one-line file.
    QString motivo() const { return m_motivo; }
    // Milliseconds of converting the file to PDF (in a folder of its own), -1
    // on failure; `pagine` gets the PDF's page count.
    double converti(const QString& file, int* pagine = nullptr);
    // The median of three one-line conversions: start-up and shut-down.
    double avvio() const { return m_avvio; }
    // The time of the conversion without start-up and shut-down.
    double marginale(double ms) const { return ms - m_avvio; }

private:
    QTemporaryDir m_cartella;
    double m_avvio = -1;
    QString m_motivo;
};

// The pages of a PDF file (its page objects); -1 when it cannot be read.
int PaginePdf(const QString& file);

} // namespace bench
