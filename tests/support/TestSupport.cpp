#include "TestSupport.h"

#include <QFile>

namespace testsupport {

QString sourceDir() { return qEnvironmentVariable("TAVRIN_SOURCE_DIR"); }
QString binaryDir() { return qEnvironmentVariable("TAVRIN_BINARY_DIR"); }

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace testsupport
