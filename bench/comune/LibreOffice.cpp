#include "LibreOffice.h"

#include "Obiettivi.h"
#include "richtext/OfficeConverter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <vector>

namespace bench {

LibreOffice::LibreOffice()
{
    if (richtext::officeProgram().isEmpty()) {
        m_motivo = QStringLiteral("LibreOffice not found: no soffice on PATH");
        return;
    }
    m_motivo = QStringLiteral("LibreOffice did not convert a one-line file");
    const QString prova = m_cartella.filePath(QStringLiteral("riga.rtf"));
    QFile f(prova);
    if (!m_cartella.isValid() || !f.open(QIODevice::WriteOnly) || f.write("{\\rtf1 prova\\par }") < 0)
        return;
    f.close();
    if (converti(prova) < 0) // makes the profile
        return;
    std::vector<double> tempi;
    for (int i = 0; i < 3; ++i)
        tempi.push_back(converti(prova));
    m_avvio = *std::min_element(tempi.begin(), tempi.end()) < 0 ? -1 : Mediana(tempi);
    if (m_avvio > 0)
        m_motivo.clear();
}

double LibreOffice::converti(const QString& file, int* pagine)
{
    const QString uscita = m_cartella.filePath(QStringLiteral("uscita"));
    QDir(uscita).removeRecursively();
    const QStringList argomenti{
        QStringLiteral("-env:UserInstallation=") + richtext::officeProfileUrl(m_cartella.filePath(QStringLiteral("profilo"))),
        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
        QStringLiteral("--outdir"), uscita, file};
    bool ok = false;
    const double ms = Millisecondi([&] { ok = Esegui(richtext::officeProgram(), argomenti); });
    const int contate = PaginePdf(QDir(uscita).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf")));
    if (!ok || contate < 0)
        return -1;
    if (pagine)
        *pagine = contate;
    return ms;
}

int PaginePdf(const QString& file)
{
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(pdf.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace bench
