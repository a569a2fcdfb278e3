#include "TestSupport.h"

#include <QDir>
#include <QFile>

namespace testsupport {

QString sourceDir() { return QStringLiteral(TAVRIN_SOURCE_DIR); }
QString binaryDir() { return QStringLiteral(TAVRIN_BINARY_DIR); }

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

RegistroECasa::RegistroECasa()
    : m_registro("TAVRIN_REGISTRY", QFile::encodeName(radice.filePath(QStringLiteral("registro"))))
    , m_casa("HOME", QFile::encodeName(radice.filePath(QStringLiteral("casa"))))
{
    for (const QString& cartella : {QStringLiteral("registro"), QStringLiteral("casa")})
        QDir().mkpath(radice.filePath(cartella));
}

bool RegistroECasa::pronte() const
{
    return radice.isValid() && QDir(radice.filePath(QStringLiteral("registro"))).exists()
           && QDir(radice.filePath(QStringLiteral("casa"))).exists();
}

} // namespace testsupport
