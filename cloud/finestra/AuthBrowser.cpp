#include "AuthBrowser.h"

#include <QCoreApplication>
#include <QWebEngineCertificateError>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

// An off-the-record profile of the page's own, freed after the page:
// nothing of a login stays on disk or is shared with another page.
TSilentAuthPage::TSilentAuthPage(QObject* parent)
    : QWebEnginePage(new QWebEngineProfile, parent)
{
    profile()->setParent(this);
    // A page with a bad certificate is never shown: the login would hand the
    // user's password to whoever answers.
    connect(this, &QWebEnginePage::certificateError, this,
            [](const QWebEngineCertificateError& error) { QWebEngineCertificateError(error).rejectCertificate(); });
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool) {
        if (OnNavigateComplete)
            OnNavigateComplete(url());
    });
    settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, true);
    settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
}

bool TSilentAuthPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    if (!isMainFrame || !OnBeforeNavigate)
        return true;
    bool cancel = false;
    OnBeforeNavigate(url, cancel);
    return !cancel;
}

TAuthBrowser::TAuthBrowser(QWidget* parent)
    : QWebEngineView(parent)
    , m_page(new TSilentAuthPage(this))
{
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
}

bool WebEngineUsable()
{
    return QCoreApplication::instance() && QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts);
}
