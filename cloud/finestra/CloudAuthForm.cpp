// The login window of TCloudStorageWin: a plain, sizeable top-level window
// without owner holding the silent browser, shown modally.

#include "AuthBrowser.h"
#include "CloudStorage.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

namespace {

// Replaces whatever callbacks the page held before, so a browser reused for another login reports
// only to the newest caller.
void installHandlers(TAuthBrowser* browser, const TCloudStorageWin::TBeforeNavigate& beforeNavigate,
                     const TCloudStorageWin::TNavigateComplete& navigateComplete)
{
    browser->AuthPage()->OnBeforeNavigate = beforeNavigate;
    browser->AuthPage()->OnNavigateComplete = navigateComplete;
}

// Modal login dialog that tells its TCloudStorageWin when it closes, so the client can forget the
// window and its browser.
class TAuthDialog : public QDialog {
public:
    explicit TAuthDialog(TCloudStorageWin* client)
        : m_client(client)
    {
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                       | Qt::WindowCloseButtonHint);
        setObjectName(QStringLiteral("AuthForm"));
    }

    // Every way the window closes (the user, Escape, CloseAuthForm) ends here once.
    void done(int result) override
    {
        QDialog::done(result);
        // The flag lets AuthFormClosed run only on the first call of done, however many paths
        // reach it.
        if (!m_closed) {
            m_closed = true;
            m_client->AuthFormClosed();
        }
    }

private:
    TCloudStorageWin* m_client;
    bool m_closed = false;
};

} // namespace

// A browser already set in AuthBrowser is reused without any window, and nullptr is returned.
// nullptr is also returned when a login window is already open or the web engine cannot start.
// Otherwise the window is built, sized and titled from AuthFormSettings, centred on the primary
// screen's free area and run modally: exec returns only after the window has closed.
QDialog* TCloudStorageWin::ShowAuthForm(const QString& url, const TBeforeNavigate& beforeNavigate,
                                        const TNavigateComplete& navigateComplete)
{
    if (AuthBrowser) {
        installHandlers(AuthBrowser, beforeNavigate, navigateComplete);
        m_usedBrowser = AuthBrowser;
        AuthBrowser->Navigate(QUrl(url));
        return nullptr;
    }
    if (m_oauthForm)
        return nullptr;
    if (!WebEngineUsable()) {
        WriteLog(QStringLiteral("The login window needs Qt::AA_ShareOpenGLContexts set before the application is made"));
        return nullptr;
    }

    // The form is owned here and freed on return; m_oauthForm only points at it. The browser and
    // layout are parented to the form, so they go with it.
    auto form = std::make_unique<TAuthDialog>(this);
    m_oauthForm = form.get();
    m_browser = new TAuthBrowser(form.get());
    m_browser->setObjectName(QStringLiteral("Browser"));
    auto* layout = new QVBoxLayout(form.get());
    // Zero margins let the browser fill the whole window.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    installHandlers(m_browser, beforeNavigate, navigateComplete);
    m_browser->Navigate(QUrl(url));
    m_usedBrowser = m_browser;

    const TAuthFormSettings& settings = AuthFormSettings();
    form->resize(settings.Width, settings.Height);
    form->setWindowTitle(settings.Caption);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), form->size());
        frame.moveCenter(screen->availableGeometry().center());
        form->move(frame.topLeft());
    }
    form->exec();
    // The window and its browser go with the form, after the modal loop.
    return m_oauthForm;
}

void TCloudStorageWin::CloseAuthForm()
{
    if (m_oauthForm)
        m_oauthForm->close();
}

// Clearing the three pointers lets the next ShowAuthForm build a fresh window instead of returning
// early.
void TCloudStorageWin::AuthFormClosed()
{
    m_oauthForm = nullptr;
    m_browser = nullptr;
    m_usedBrowser = nullptr;
    if (OnAuthFormClose)
        OnAuthFormClose(this);
}
