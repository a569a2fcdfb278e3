#include "RichSave.h"

#include "PageRenderer.h"
#include "RichFormat.h"
#include "RichHtml.h"
#include "TableSpacing.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace richtext {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

bool writeFileAtomic(const QString& file, const QByteArray& bytes, QString* error)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        setError(error, out.errorString());
        return false;
    }
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        setError(error, out.errorString());
        out.cancelWriting();
        return false;
    }
    return true;
}

QByteArray plainTextBytes(const RichDocument& doc)
{
    QString text = visiblePlainText(doc.body());
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (!text.isEmpty())
        text += QLatin1String("\r\n");
    return text.toUtf8();
}

QByteArray htmlBytes(const RichDocument& doc) { return writeHtml(doc); }

bool writePdf(const RichDocument& doc, QIODevice* device, QString* error)
{
    const PageSetup& ps = doc.page;
    QPdfWriter writer(device);
    writer.setResolution(1440);
    writer.setPageSize(QPageSize(QSizeF(ps.paperWidth / 20.0, ps.paperHeight / 20.0), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("Orvilo Tarvesi"));
    writer.setTitle(doc.body()->metaInformation(QTextDocument::DocumentTitle));
    keepEmptyLinesAfterTables(doc.body());
    PageRenderer renderer(doc);
    const int pages = renderer.pageCount();
    QPainter painter;
    if (!painter.begin(&writer)) {
        setError(error, QStringLiteral("Impossibile creare il file PDF."));
        return false;
    }
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        renderer.drawPage(&painter, page);
    }
    return painter.end();
}

bool savePdf(const RichDocument& doc, const QString& file, const QByteArray& prefix, QString* error)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    buffer.write(prefix);
    if (!writePdf(doc, &buffer, error))
        return false;
    return writeFileAtomic(file, buffer.data(), error);
}

} // namespace richtext
