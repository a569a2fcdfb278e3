#pragma once
// The login page's browser: a web view whose page shows no dialogs of its
// own (no JavaScript alerts, confirmations or prompts, no console noise),
// refuses every certificate error and reports each navigation before it
// happens (with a cancel flag) and each page it has reached.

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

using TBeforeNavigateEvent = std::function<void(const QUrl& url, bool& cancel)>;
using TNavigateCompleteEvent = std::function<void(const QUrl& url)>;

class TSilentAuthPage : public QWebEnginePage {
    Q_OBJECT

public:
    explicit TSilentAuthPage(QObject* parent = nullptr);

    TBeforeNavigateEvent OnBeforeNavigate;
    TNavigateCompleteEvent OnNavigateComplete;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

class TAuthBrowser : public QWebEngineView {
    Q_OBJECT

public:
    explicit TAuthBrowser(QWidget* parent = nullptr);

    TSilentAuthPage* AuthPage() const { return m_page; }
    void Navigate(const QUrl& url) { m_page->load(url); }

private:
    TSilentAuthPage* m_page;
};

// True when the host made its application with shared OpenGL contexts; the
// web engine must not be started otherwise (it would bring the host down).
bool WebEngineUsable();
