#pragma once
// Writing a RichDocument to files. Every writer replaces the file only when
// all of it was written: a failed save leaves no partial file behind.

#include "RichDocument.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace richtext {

bool writeFileAtomic(const QString& file, const QByteArray& bytes, QString* error);

QByteArray plainTextBytes(const RichDocument& doc); // UTF-8, paragraphs end with CR LF
QByteArray htmlBytes(const RichDocument& doc);       // UTF-8

// PDF through our page renderer: the same pages as the layout, footer included.
bool writePdf(const RichDocument& doc, QIODevice* device, QString* error);
bool savePdf(const RichDocument& doc, const QString& file, const QByteArray& prefix, QString* error);

} // namespace richtext
