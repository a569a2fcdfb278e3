// The loopback servers end when they are stopped at any moment, also right
// after they started, before a single request reached them.

#include "PlainLoginPages.h"
#include "RecordingHttpsServer.h"

#include <gtest/gtest.h>

namespace {

constexpr int kCycles = 50;

TEST(ServerStopTest, LoginPagesStoppedRightAfterStartingEnd)
{
    for (int i = 0; i < kCycles; ++i) {
        fakes::PlainLoginPages pages;
        std::string error;
        ASSERT_TRUE(pages.start(&error)) << error;
        pages.stop();
    }
}

TEST(ServerStopTest, RecordingServerStoppedRightAfterStartingEnds)
{
    for (int i = 0; i < kCycles; ++i) {
        fakes::RecordingHttpsServer server;
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
    } // the destructor stops it
}

} // namespace
