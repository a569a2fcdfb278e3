#include "TestSupport.h"

#include <QFile>

namespace testsupport {

// CTest passes only the first variable of a list through test discovery, so
// the build's own folders stand in when the variables are missing.
QString sourceDir() { return qEnvironmentVariable("TAVRIN_SOURCE_DIR", QStringLiteral(TAVRIN_SOURCE_DIR_DEFAULT)); }
QString binaryDir() { return qEnvironmentVariable("TAVRIN_BINARY_DIR", QStringLiteral(TAVRIN_BINARY_DIR_DEFAULT)); }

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

ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : m_name(name)
    , m_old(qgetenv(name))
    , m_had(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    if (m_had)
        qputenv(m_name.constData(), m_old);
    else
        qunsetenv(m_name.constData());
}

} // namespace testsupport
