#pragma once
// The plain text an RTF reads into.

#include "richtext/Rtf.h"

#include <QString>

namespace richtexttest {

inline QString rtfBodyText(const QByteArray& rtf)
{
    richtext::RichDocument doc;
    if (!richtext::readRtf(rtf, doc))
        return QStringLiteral("<errore>");
    return doc.body()->toPlainText();
}

} // namespace richtexttest
