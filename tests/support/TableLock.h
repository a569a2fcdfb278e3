#pragma once
// Another writer on a table file: a connection of its own that holds the
// file's write lock (an open write transaction) until it lets go.

#include <QString>

struct sqlite3;

namespace testsupport {

class AltroScrittore {
public:
    // Takes the write lock of the table file at path; Attivo() says whether it got it.
    explicit AltroScrittore(const QString& path);
    ~AltroScrittore();
    AltroScrittore(const AltroScrittore&) = delete;
    AltroScrittore& operator=(const AltroScrittore&) = delete;

    bool Attivo() const { return m_attivo; }
    // Ends its transaction and so frees the file.
    void Rilascia();
    // Whether it can take the write lock again (nobody else holds it); it lets go afterwards.
    bool PuoScrivere();

private:
    sqlite3* m_db = nullptr;
    bool m_attivo = false;
};

} // namespace testsupport
