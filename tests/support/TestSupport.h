#pragma once
// Small helpers shared by the test folders.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// The source tree and the build tree, as CTest passes them.
QString sourceDir();
QString binaryDir();

QByteArray readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& bytes);

} // namespace testsupport
