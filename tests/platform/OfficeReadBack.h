#pragma once
// What the office suite shows of our own output: the RTF the program saves
// and the DOC it makes of it, each drawn to PDF by the office suite.

#include "richtext/OfficeConverter.h"
#include "richtext/TextControlModel.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace richtexttest {

struct OfficeView {
    QString name; // "RTF" or "DOC"
    QString pdf;  // the office suite's PDF of it
};

// Loads the RTF into a text control, saves it as RTF and as DOC the way the
// program does and has the office suite draw each to a PDF in dir. Empty,
// with the reason, when a step fails.
inline QList<OfficeView> officeViews(const QByteArray& rtf, const QTemporaryDir& dir, QString* error)
{
    richtext::TextControlModel model;
    if (!model.loadRtf(rtf, false, error))
        return {};
    QList<OfficeView> views;
    for (const auto& [name, format] : {std::pair{QStringLiteral("RTF"), int(richtext::SaveRtf)},
                                       std::pair{QStringLiteral("DOC"), int(richtext::SaveDoc)}}) {
        const QString file = dir.filePath(QStringLiteral("nostro.") + name.toLower());
        if (!model.save(file, format, error))
            return {};
        QFile saved(file);
        QByteArray pdf;
        if (!saved.open(QIODevice::ReadOnly)
            || !richtext::convertWithOffice(saved.readAll(), name.toLower(), QStringLiteral("pdf"), &pdf, error))
            return {};
        const QString pdfFile = dir.filePath(QStringLiteral("ufficio-") + name.toLower() + QStringLiteral(".pdf"));
        QFile out(pdfFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size()) {
            *error = QStringLiteral("cannot write ") + pdfFile;
            return {};
        }
        views.append({name, pdfFile});
    }
    return views;
}

} // namespace richtexttest
