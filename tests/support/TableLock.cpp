#include "TableLock.h"

#include <QFile>

#include <sqlite3.h>

namespace testsupport {

namespace {

bool esegui(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

} // namespace

AltroScrittore::AltroScrittore(const QString& path)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        m_attivo = esegui(m_db, "BEGIN IMMEDIATE");
}

AltroScrittore::~AltroScrittore()
{
    Rilascia();
    sqlite3_close_v2(m_db);
}

void AltroScrittore::Rilascia()
{
    if (m_attivo)
        esegui(m_db, "ROLLBACK");
    m_attivo = false;
}

bool AltroScrittore::PuoScrivere()
{
    Rilascia();
    const bool ok = esegui(m_db, "BEGIN IMMEDIATE");
    if (ok)
        esegui(m_db, "ROLLBACK");
    return ok;
}

} // namespace testsupport
