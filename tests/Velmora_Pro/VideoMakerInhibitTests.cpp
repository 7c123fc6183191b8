// The idle timer of a video run as the desktop sees it (StandInScreenSaver.h).

#include "VideoMakerFixture.h"

#include "StandInScreenSaver.h"

using namespace VideoMakerTesting;
using VelmoraPro::VideoMaker;
using namespace ScreenSaverTesting;

namespace {

// Each run holds the screensaver off from its start and gives back the very cookie it got when it
// ends, whether it made its video or failed.
TEST(VideoMakerIdleTimer, InhibitsTheScreenSaverForTheRunAndReleasesItsCookie) {
    VELMORA_REQUIRE_PROGRAMS("dbus-daemon");
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    PrivateSessionBus bus(scratch.path());
    if (!bus.applicationReachesStandIn())
        GTEST_SKIP() << "no private session bus could be started, or another was in use";

    ASSERT_TRUE(writeSound(scratch / "sound.wav", 13230));
    const struct {
        const char* name;
        std::filesystem::path sound;
        bool made;
    } cases[] = {
        {"a run that makes its video", scratch / "sound.wav", true},
        {"a run that fails", scratch / "absent.wav", false},
        {"the next run", scratch / "sound.wav", true},
    };
    uint32_t lastCookie = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto maker = std::make_shared<VideoMaker>();
        const auto outcome = makeVideo(maker, drawPicture(64, 48), c.sound);
        ASSERT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.success, c.made);
        EXPECT_FALSE(outcome.idleTimerDisabledAtCompletion);

        const auto calls = bus.screenSaver().takeCalls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].method, "Inhibit");
        EXPECT_EQ(calls[0].application, "Velmora Pro");
        EXPECT_FALSE(calls[0].reason.empty());
        EXPECT_EQ(calls[1].method, "UnInhibit");
        EXPECT_EQ(calls[1].cookie, calls[0].cookie);
        EXPECT_NE(calls[0].cookie, lastCookie);
        lastCookie = calls[0].cookie;
    }
}

} // namespace
