#include "CloudBase.h"

#include "CloudLog.h"
#include "CloudSettings.h"
#include "CloudText.h"
#include "RequestPolicy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIODevice>

namespace {

// Transfers report every few kilobytes; the window is kept alive some twenty times a second.
void ProcessMessagesNow(qint64 position, qint64 total)
{
    static QElapsedTimer last;
    if (last.isValid() && last.elapsed() < 50 && position != total)
        return;
    last.start();
    QCoreApplication::processEvents();
}

} // namespace

TCloudBase::TCloudBase(QObject* owner)
    : QObject(owner)
{
    m_app.CallBackPort = 80;
}

TCloudBase::~TCloudBase() = default;

QString TCloudBase::LogFileName() const
{
    if (m_logFileNameSet)
        return m_logFileName;
    return QString::fromLatin1(metaObject()->className()) + QStringLiteral(".LOG");
}

void TCloudBase::SetServiceHosts(const QStringList& addresses)
{
    m_serviceOrigins.clear();
    const CloudSettings& settings = CloudSettings::current();
    for (const QString& address : addresses) {
        const QString origin = OriginOf(settings.serviceAddress(address));
        if (origin.startsWith(QStringLiteral("https://")) || IsLoopbackUrl(origin))
            m_serviceOrigins.append(origin);
    }
}

QString TCloudBase::Version()
{
    const quint32 v = VersionNumber();
    return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 0xff).arg((v >> 8) & 0xff).arg(v & 0xff);
}

QString TCloudBase::ScopeParamText(const QString& delimiter, bool encode) const
{
    QStringList parts;
    for (const QString& scope : Scopes)
        parts.append(encode ? URLEncode(scope) : scope);
    return parts.join(delimiter);
}

void TCloudBase::DoConnected()
{
    if (OnConnected)
        OnConnected(this);
}

void TCloudBase::DoReceivedAccessToken()
{
    if (OnReceivedAccessToken)
        OnReceivedAccessToken(this);
    SaveTokens();
    DoConnected();
}

void TCloudBase::DoAccessDenied()
{
    if (OnAccessDenied)
        OnAccessDenied(this);
}

void TCloudBase::DoDownloadProgress(const QString& fileName, qint64 position, qint64 total)
{
    if (OnDownloadProgress)
        OnDownloadProgress(this, fileName, position, total);
    if (DoProcessMessages && QCoreApplication::instance())
        ProcessMessagesNow(position, total);
}

void TCloudBase::DoUploadProgress(const QString& fileName, qint64 position, qint64 total)
{
    if (OnUploadProgress)
        OnUploadProgress(this, fileName, position, total);
    if (DoProcessMessages && QCoreApplication::instance())
        ProcessMessagesNow(position, total);
}

bool TCloudBase::Connect()
{
    if (m_app.Key().isEmpty())
        return fail(TFailureKind::MissingKey, QStringLiteral("Missing application key"));
    LoadTokens();
    bool connected = TestTokens();
    if (!connected) {
        RefreshAccess();
        connected = TestTokens();
    }
    if (connected) {
        DoConnected();
        return true;
    }
    DoAuth();
    return false;
}

bool TCloudBase::DoAuth()
{
    if (m_app.Key().isEmpty())
        return fail(TFailureKind::MissingKey, QStringLiteral("Missing application key"));
    return ClearTokens();
}

void TCloudBase::WriteLog(const QString& text)
{
    if (LogActive())
        AppendLogLine(LogFileName(), text);
}

void TCloudBase::WriteLogStream(const QString& text, QIODevice* stream)
{
    if (!LogActive() || !stream || !stream->seek(0))
        return;
    WriteLog(text + QString::fromLatin1(stream->readAll()));
}

bool TCloudBase::fail(const QString& text)
{
    if (m_failure.Kind == TFailureKind::None)
        m_failure.Kind = TFailureKind::Answer;
    m_lastErrorText = text;
    WriteLog(text);
    return false;
}

bool TCloudBase::fail(TFailureKind kind, const QString& text, const QString& detail)
{
    m_failure = {kind, kind == TFailureKind::Status || kind == TFailureKind::Refused ? m_failure.Status : 0, detail};
    m_lastErrorText = text;
    WriteLog(text);
    return false;
}

bool TCloudBase::failNoToken(const QString& which)
{
    return fail(TFailureKind::Refused, QStringLiteral("No %1 token").arg(which));
}

void TCloudBase::RestoreFailure(const TFailureState& state)
{
    m_failure = state.Failure;
    m_lastErrorText = state.Text;
    m_lastErrorBody = state.ErrorBody;
}
