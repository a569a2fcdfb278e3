#pragma once
// Files only the user may read (keys, tokens), written whole: the bytes go to
// a temporary file beside the target (mode 0600), which then takes its place.
// On failure the old file stays as it was.

#include <QByteArray>
#include <QString>

namespace secrets {

enum class Replace { Always, OnlyIfMissing };

// With Replace::OnlyIfMissing an existing file is kept and `*existed` set.
bool writePrivateFile(const QString& path, const QByteArray& bytes, Replace replace, QString* error,
                      bool* existed = nullptr);

} // namespace secrets
