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

// Sets an environment variable for the life of the object, then puts back the old value.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    QByteArray m_name;
    QByteArray m_old;
    bool m_had;
};

// A temporary folder holding the test's own registry ("registro") and home
// ("casa"): both are made at once and named in the environment
// (TAVRIN_REGISTRY, HOME) while the object lives.
class RegistroECasa {
public:
    RegistroECasa();
    // The folders exist.
    bool pronte() const;

    QTemporaryDir radice;

private:
    ScopedEnv m_registro;
    ScopedEnv m_casa;
};

} // namespace testsupport
