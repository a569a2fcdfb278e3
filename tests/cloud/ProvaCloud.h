#pragma once
// A client of no service, with token checks scripted by the test.

#include "CloudStorage.h"

class TProvaCloud : public TCloudStorageWin {
    Q_OBJECT

public:
    using TCloudStorageWin::TCloudStorageWin;

    bool testResult = false;
    bool testAfterRefresh = false;
    int tests = 0;
    int refreshes = 0;
    int auths = 0;
    bool refreshed = false;

    bool TestTokens() override
    {
        ++tests;
        return refreshed ? testAfterRefresh : testResult;
    }
    bool RefreshAccess() override
    {
        ++refreshes;
        refreshed = true;
        return false;
    }
    bool DoAuth() override
    {
        ++auths;
        return TCloudStorageWin::DoAuth();
    }
};
