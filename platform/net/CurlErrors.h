#pragma once
// The Italian words for what libcurl reports, for the message boxes; the
// library's own English text is kept for the log.

#include "Net.h"

#include <QString>

namespace net {

// The reason shown to the user for a libcurl failure code and its English
// detail (the detail tells apart the certificate's faults).
QString describeCurlFailure(int code, const QString& detail);

} // namespace net
