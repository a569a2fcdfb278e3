#pragma once
// A client's login run in the real authorization window, headless.

#include <QString>

class TCloudStorageWin;

// The web engine refuses to start as root without this; set by the tests only.
void AllowWebEngineAsRoot();

// Runs DoAuth; the user closes the window once it shows a page at that path
// (empty: never), and a window still open after 30 s is closed. Afterwards
// the hand-offs still queued have run. False when the window had to be
// closed that way; *authResult gets DoAuth's result.
bool RunWindowLogin(TCloudStorageWin* client, const QString& userClosesAt, bool* authResult);
// The same, expecting the login to start and to end with the window and its browser gone.
void ExpectWindowLoginEnds(TCloudStorageWin* client, const QString& userClosesAt);
