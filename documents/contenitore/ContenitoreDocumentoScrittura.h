#pragma once
// The file-level steps of saving a document file: the one temporary file a
// save writes, the clean-up of those left by interrupted saves, the backup
// rotation and the real file behind a symbolic link.

#include <QString>

// A new file beside the target named ".<name>.XXXXXX" (hidden from listings),
// held with an exclusive flock for as long as the object lives, so that the
// clean-up of another save never takes it for an abandoned one. Removed on
// destruction unless it was moved into place.
class FileTemporaneo {
public:
    explicit FileTemporaneo(const QString& accantoA);
    ~FileTemporaneo();
    FileTemporaneo(const FileTemporaneo&) = delete;
    FileTemporaneo& operator=(const FileTemporaneo&) = delete;

    bool valido() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    const QString& percorso() const { return m_percorso; }
    // errno of a failed creation.
    int errore() const { return m_errore; }

    // Flushes the contents, then renames the file to `destinazione`.
    bool SpostaIn(const QString& destinazione, int* codice);

private:
    QString m_percorso;
    int m_fd = -1;
    int m_errore = 0;
    bool m_spostato = false;
};

// The file a save must replace: a symbolic link is followed to its target
// (also when that does not exist yet), so the link stays a link.
QString DestinazioneReale(const QString& fileDocumento);

// Removes the temporaries of `fileDocumento` left by interrupted saves: the
// ".<name>.XXXXXX" files beside it that no running save holds.
void RimuoviTemporaneiAbbandonati(const QString& fileDocumento);

// Keeps the previous versions: backup k becomes k+1 (9 is dropped) and a copy
// of the current file becomes backup 1. At every moment backup 1 holds either
// the version before the current one or the current one itself.
bool RuotaBackup(const QString& fileDocumento, QString* errore);

// Flushes a file or folder to disk; failures only lose durability.
void Sincronizza(const QString& percorso);
