/*
 * Drives a TCloudStorageWin login through its real browser window. A 20 ms polling timer waits for
 * the client to create its browser, then closes the form once a page at the given path has loaded.
 * A single-shot guard closes the form after 30 s. The timers can only fire while DoAuth processes
 * events. The pending events are flushed afterwards, before results are checked.
 */
#include "WindowLogin.h"

#include "AuthBrowser.h"
#include "CloudStorage.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <unistd.h>

void AllowWebEngineAsRoot()
{
    // Only an effective uid of 0 needs the sandbox turned off.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

bool RunWindowLogin(TCloudStorageWin* client, const QString& userClosesAt, bool* authResult)
{
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, client, [client, &watch, userClosesAt] {
        if (!client->Browser())
            return;
        // Stopping at the first sighting connects loadFinished exactly once.
        watch.stop();
        QObject::connect(client->Browser(), &QWebEngineView::loadFinished, client, [client, userClosesAt](bool) {
            if (client->OAuthForm() && !userClosesAt.isEmpty() && client->Browser()->url().path() == userClosesAt)
                client->OAuthForm()->close();
        });
    });
    watch.start();
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, client, [client, &timedOut] {
        timedOut = true;
        client->CloseAuthForm();
    });
    guard.start(30000);
    *authResult = client->DoAuth();
    // Runs the hand-offs still queued after DoAuth returns, so the callers can check that the form
    // and browser are gone.
    QCoreApplication::processEvents();
    return !timedOut;
}

void ExpectWindowLoginEnds(TCloudStorageWin* client, const QString& userClosesAt)
{
    bool started = false;
    EXPECT_TRUE(RunWindowLogin(client, userClosesAt, &started)) << "the window stayed open";
    EXPECT_TRUE(started) << client->LastErrorText().toStdString();
    EXPECT_EQ(client->OAuthForm(), nullptr);
    EXPECT_EQ(client->Browser(), nullptr);
}
