// Placeholder until the RTF reader and writer land.
#include "Rtf.h"

namespace richtext {

bool readRtf(const QByteArray&, RichDocument&, RtfError* error)
{
    if (error)
        *error = RtfError::NotRtf;
    return false;
}

bool insertRtf(const QByteArray&, QTextCursor&, RtfError* error)
{
    if (error)
        *error = RtfError::NotRtf;
    return false;
}

QByteArray writeRtf(const RichDocument&) { return {}; }
QByteArray writeRtfRange(const RichDocument&, int, int) { return {}; }
QString rtfErrorText(RtfError) { return {}; }

} // namespace richtext
