#include "Ftp.h"

#include "BodyCap.h"
#include "Runner.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>

namespace net {

namespace {

constexpr long kBufferSize = 256 * 1024;
constexpr long kUploadBufferSize = 2 * 1024 * 1024;
// What the clean-up after a failed upload may wait: it is a courtesy, not the user's request.
constexpr Limits kCleanUpLimits{5, 5};

QString Encoded(const QString& segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

} // namespace

// One easy handle and its runner: the control connection is kept between operations.
struct FtpClient::Session {
    detail::Runner runner;
    CURL* curl = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Session()
        : curl(curl_easy_init())
    {
    }
    ~Session()
    {
        if (!curl)
            return;
        runner.closeConnections(curl);
        curl_easy_cleanup(curl);
    }

    // The options every operation shares; the kept connection survives the reset.
    void prepare(const QString& url, const FtpOptions& options)
    {
        prepare(url, options, options.limits, options.progress, options.cancel);
    }
    void prepare(const QString& url, const FtpOptions& options, const Limits& limits, const Progress& progress,
                 const Cancel& cancel)
    {
        curl_easy_reset(curl);
        errorBuffer[0] = 0;
        const QByteArray address = url.toUtf8();
        curl_easy_setopt(curl, CURLOPT_URL, address.constData());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options.caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, QFile::encodeName(options.caFile).constData());
        curl_easy_setopt(curl, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kBufferSize);
        curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferSize);
        curl_easy_setopt(curl, CURLOPT_USERNAME, options.userName.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, options.password.toUtf8().constData());
        runner.prepare(curl, limits, progress, cancel);
    }

    CURLcode perform() { return runner.perform(curl); }
};

FtpClient::FtpClient(FtpOptions options)
    : m_options(std::move(options))
    , m_session(std::make_unique<Session>())
{
}

FtpClient::~FtpClient() = default;

bool FtpClient::fail(FtpFailure kind, const QString& text, QString* error)
{
    m_lastFailure = kind;
    if (error)
        *error = text;
    return false;
}

bool FtpClient::failed(int code, QString* error)
{
    const FtpFailure kind = m_session->runner.stopped() == detail::Runner::Stop::Cancelled ? FtpFailure::Cancelled
                            : code == CURLE_LOGIN_DENIED                                  ? FtpFailure::Login
                                                                                          : FtpFailure::Transfer;
    return fail(kind, m_session->runner.describe(CURLcode(code), m_session->errorBuffer), error);
}

void FtpClient::removeLeftover(const QString& folder, const QString& name)
{
    // Whatever the user's switch says: only the program's end stops it.
    curl_slist* commands = curl_slist_append(nullptr, ("DELE " + name).toUtf8().constData());
    m_session->prepare(folderUrl(folder), m_options, kCleanUpLimits, {}, Cancel());
    curl_easy_setopt(m_session->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_session->curl, CURLOPT_POSTQUOTE, commands);
    m_session->perform();
    curl_slist_free_all(commands);
}

QString FtpClient::folderUrl(const QString& folder) const
{
    // "%2F" starts the path at the server's root rather than at the login folder.
    QString url = QStringLiteral("ftp://") + m_options.host + QStringLiteral("/%2F");
    const QString normal = normalizeFtpFolder(folder);
    if (normal != QLatin1String("/")) {
        for (const QString& part : normal.mid(1).split(u'/'))
            url += Encoded(part) + u'/';
    }
    return url;
}

bool FtpClient::login(QString* startFolder, QString* error)
{
    m_lastFailure = FtpFailure::None;
    QString reason;
    if (!isFtpHost(m_options.host, &reason))
        return fail(FtpFailure::InvalidRequest, reason, error);
    if (!m_session->curl)
        return fail(FtpFailure::InvalidRequest, QStringLiteral("Impossibile preparare il collegamento"), error);
    m_session->prepare(QStringLiteral("ftp://") + m_options.host + u'/', m_options);
    curl_easy_setopt(m_session->curl, CURLOPT_NOBODY, 1L);
    const CURLcode code = m_session->perform();
    if (code != CURLE_OK)
        return failed(code, error);
    char* entry = nullptr;
    curl_easy_getinfo(m_session->curl, CURLINFO_FTP_ENTRY_PATH, &entry);
    if (startFolder)
        *startFolder = normalizeFtpFolder(entry ? QString::fromUtf8(entry) : QStringLiteral("/"));
    return true;
}

bool FtpClient::listing(const QString& folder, bool namesOnly, QStringList* lines, QString* error)
{
    m_lastFailure = FtpFailure::None;
    struct Reply {
        QByteArray body;
        detail::BodyCap cap;
    } reply{{}, detail::BodyCap(m_options.maxListingBytes)};
    m_session->prepare(folderUrl(folder), m_options);
    curl_easy_setopt(m_session->curl, CURLOPT_DIRLISTONLY, namesOnly ? 1L : 0L);
    curl_easy_setopt(m_session->curl, CURLOPT_WRITEFUNCTION,
                     +[](char* data, size_t size, size_t count, void* target) -> size_t {
                         auto* r = static_cast<Reply*>(target);
                         if (!r->cap.admit(qint64(size * count)))
                             return 0;
                         r->body.append(data, qsizetype(size * count));
                         return size * count;
                     });
    curl_easy_setopt(m_session->curl, CURLOPT_WRITEDATA, &reply);
    const CURLcode code = m_session->perform();
    if (code != CURLE_OK && reply.cap.passed())
        return fail(FtpFailure::Transfer, kReplyTooLong, error);
    if (code != CURLE_OK)
        return failed(code, error);
    const QByteArray& body = reply.body;
    lines->clear();
    for (const QByteArray& line : body.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.isEmpty())
            continue;
        // Some servers put the folder in front of each name.
        lines->append(namesOnly ? text.section(u'/', -1) : text);
    }
    return true;
}

bool FtpClient::listNames(const QString& folder, QStringList* names, QString* error)
{
    return listing(folder, true, names, error);
}

bool FtpClient::listDetails(const QString& folder, QStringList* lines, QString* error)
{
    return listing(folder, false, lines, error);
}

bool FtpClient::download(const QString& folder, const QString& name, const QString& localFile, QString* error)
{
    m_lastFailure = FtpFailure::None;
    if (!isBareFileName(name))
        return fail(FtpFailure::InvalidRequest, QStringLiteral("Nome file non valido: ") + name, error);
    const QByteArray target = QFile::encodeName(localFile);
    const QByteArray part = target + ".part";
    std::FILE* out = std::fopen(part.constData(), "wb");
    if (!out)
        return fail(FtpFailure::Transfer, QStringLiteral("Impossibile scrivere il file ") + localFile, error);
    m_session->prepare(folderUrl(folder) + Encoded(name), m_options);
    curl_easy_setopt(m_session->curl, CURLOPT_WRITEFUNCTION, &std::fwrite);
    curl_easy_setopt(m_session->curl, CURLOPT_WRITEDATA, out);
    const CURLcode code = m_session->perform();
    const bool closed = std::fclose(out) == 0;
    std::error_code ec;
    if (code == CURLE_OK && closed) {
        std::filesystem::rename(part.constData(), target.constData(), ec);
        if (!ec)
            return true;
    }
    std::filesystem::remove(part.constData(), ec);
    if (code != CURLE_OK)
        return failed(code, error);
    return fail(FtpFailure::Transfer, QStringLiteral("Impossibile scrivere il file ") + localFile, error);
}

bool FtpClient::upload(const QString& localFile, const QString& folder, const QString& name, QString* error)
{
    m_lastFailure = FtpFailure::None;
    if (!isBareFileName(name))
        return fail(FtpFailure::InvalidRequest, QStringLiteral("Nome file non valido: ") + name, error);
    std::FILE* in = std::fopen(QFile::encodeName(localFile).constData(), "rb");
    if (!in)
        return fail(FtpFailure::Transfer, QStringLiteral("Impossibile leggere il file ") + localFile, error);
    std::error_code ec;
    const auto size = std::filesystem::file_size(QFile::encodeName(localFile).constData(), ec);
    const QString partName = name + QStringLiteral(".part");
    // The renames run in the file's folder, after the whole file arrived.
    curl_slist* after = nullptr;
    after = curl_slist_append(after, ("RNFR " + partName).toUtf8().constData());
    after = curl_slist_append(after, ("RNTO " + name).toUtf8().constData());
    m_session->prepare(folderUrl(folder) + Encoded(partName), m_options);
    curl_easy_setopt(m_session->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_session->curl, CURLOPT_READFUNCTION, &std::fread);
    curl_easy_setopt(m_session->curl, CURLOPT_READDATA, in);
    if (!ec)
        curl_easy_setopt(m_session->curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    curl_easy_setopt(m_session->curl, CURLOPT_POSTQUOTE, after);
    const CURLcode code = m_session->perform();
    std::fclose(in);
    curl_slist_free_all(after);
    if (code == CURLE_OK)
        return true;
    failed(code, error);
    removeLeftover(folder, partName);
    return false;
}

bool FtpClient::rename(const QString& folder, const QString& from, const QString& to, QString* error)
{
    m_lastFailure = FtpFailure::None;
    if (!isBareFileName(from) || !isBareFileName(to))
        return fail(FtpFailure::InvalidRequest, QStringLiteral("Nome file non valido"), error);
    curl_slist* commands = nullptr;
    commands = curl_slist_append(commands, ("RNFR " + from).toUtf8().constData());
    commands = curl_slist_append(commands, ("RNTO " + to).toUtf8().constData());
    m_session->prepare(folderUrl(folder), m_options);
    curl_easy_setopt(m_session->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_session->curl, CURLOPT_POSTQUOTE, commands);
    const CURLcode code = m_session->perform();
    curl_slist_free_all(commands);
    if (code != CURLE_OK)
        return failed(code, error);
    return true;
}

} // namespace net
