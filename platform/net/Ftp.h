#pragma once
// Blocking FTP transfers with explicit TLS (AUTH TLS) on libcurl: control and
// data channels are always encrypted and the server's certificate is checked
// (against the system's store or a CA file). IPv4 only, never through a
// proxy, binary transfers. Like the HTTPS calls of Net.h, each operation runs
// on a worker thread while a local event loop keeps the windows alive,
// progress reaches the caller on its own thread, and an operation ends when
// its limits pass, when its cancel switch is pulled or when the program quits.
//
// One client keeps its control connection open between operations. Folders
// are absolute ("/" is the root); file names must be bare (see FtpNames.h).
// Passwords and file contents are never logged.

#include "FtpNames.h"
#include "Net.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace net {

struct FtpOptions {
    QString host;             // "name" or "name:port" (21 when none)
    QString userName, password;
    QString caFile;           // trusted certificates; empty uses the system's
    Limits limits;            // the connection's (login included) and the silence's
    Cancel cancel;
    // Bytes moved so far and the transfer's size (0 when unknown); returning
    // false stops the transfer.
    Progress progress;
    // The longest listing read (-1: no cap); a longer one ends the call with kReplyTooLong.
    qint64 maxListingBytes = kListingBytes;
};

enum class FtpFailure { None, InvalidRequest, Login, Transfer, Cancelled };

class FtpClient {
public:
    explicit FtpClient(FtpOptions options);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    void setProgress(Progress progress) { m_options.progress = std::move(progress); }

    // Logs in and reads the folder the server starts in.
    bool login(QString* startFolder, QString* error);
    // NLST: the bare names in the folder.
    bool listNames(const QString& folder, QStringList* names, QString* error);
    // LIST: the folder's detailed lines.
    bool listDetails(const QString& folder, QStringList* lines, QString* error);
    // Downloads folder/name into "<localFile>.part", which replaces the local
    // file only when the whole file arrived.
    bool download(const QString& folder, const QString& name, const QString& localFile, QString* error);
    // Uploads the local file as folder/name + ".part" and renames it to
    // folder/name once complete (replacing a file of that name); after a
    // failure the ".part" left on the server is deleted, as far as it can be.
    bool upload(const QString& localFile, const QString& folder, const QString& name, QString* error);
    // RNFR/RNTO within one folder.
    bool rename(const QString& folder, const QString& from, const QString& to, QString* error);

    // Why the last operation failed.
    FtpFailure lastFailure() const { return m_lastFailure; }

private:
    struct Session;
    bool fail(FtpFailure kind, const QString& text, QString* error);
    bool failed(int code, QString* error);
    void removeLeftover(const QString& folder, const QString& name);
    QString folderUrl(const QString& folder) const;
    bool listing(const QString& folder, bool namesOnly, QStringList* lines, QString* error);

    FtpOptions m_options;
    std::unique_ptr<Session> m_session;
    FtpFailure m_lastFailure = FtpFailure::None;
};

} // namespace net
