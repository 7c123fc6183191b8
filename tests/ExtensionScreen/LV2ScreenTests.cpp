// The built screen in LV2 hosts: the bundle's description with the screen, our own test host
// under a virtual display, on a desktop session's buses too, and Debian's jalv on JACK's dummy
// backend.
#include "support/BuildPaths.h"
#include "support/ExternalTools.h"
#include "support/InstrumentedAllocator.h"
#include "support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using TestSupport::runCommand;
using TestSupport::shellQuoted;

namespace {

const fs::path bundles = TestSupport::pluginBundlesFolder();
const fs::path bundle = bundles / "velmora-pro.lv2";

TEST(LV2Screen, TheBundleWithItsScreenPassesTheValidatorAndIsListed) {
    const auto validation = runCommand("lv2_validate " + shellQuoted(bundle / "manifest.ttl") + " " +
                                       shellQuoted(bundle / "velmora-pro.ttl") + " 2>&1");
    EXPECT_EQ(validation.status, 0) << validation.output;
    EXPECT_NE(validation.output.find("Found 0 errors"), std::string::npos) << validation.output;
    EXPECT_EQ(validation.output.find("warning"), std::string::npos) << validation.output;

    const auto listing = runCommand("LV2_PATH=" + shellQuoted(bundles) + " lv2ls");
    EXPECT_NE(listing.output.find("urn:velmora-pro:mastering-eq"), std::string::npos) << listing.output;
    const auto info =
        runCommand("LV2_PATH=" + shellQuoted(bundles) + " lv2info urn:velmora-pro:mastering-eq");
    EXPECT_NE(info.output.find("urn:velmora-pro:mastering-eq:ui"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("http://lv2plug.in/ns/extensions/ui#X11UI"), std::string::npos) << info.output;
    for (const char* picture : {"on.png", "off.png", "Dangerous MASTER.png", "TubeTechEQ1AM@2x.png"})
        EXPECT_TRUE(fs::is_regular_file(bundle / picture)) << picture;

    // The screen talks to nothing but its host: Qt's D-Bus library comes only with Qt's own GUI
    // library, never as a library of the screen's.
    const auto needed = runCommand("readelf -d " + shellQuoted(bundle / "velmora-pro-ui.so"));
    ASSERT_EQ(needed.status, 0) << needed.output;
    EXPECT_NE(needed.output.find("[libQt6Gui.so"), std::string::npos) << needed.output;
    EXPECT_EQ(needed.output.find("libQt6DBus"), std::string::npos) << needed.output;
}

TEST(LV2Screen, OpensInATestHostTakesPortValuesWritesEditsAndSurvivesHostileEvents) {
    const auto run =
        runCommand(shellQuoted(TestSupport::sourceFolder() / "tests/ExtensionScreen/screen-in-test-host.sh") +
                   " " + shellQuoted(TestSupport::builtProgram("velmora-ui-test-host")) + " " +
                   shellQuoted(bundle) + " " + shellQuoted(TestSupport::screenshotFolder()) + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("PASS"), std::string::npos) << run.output;
}

// Inside a host the screen is a guest of the host's desktop session: it connects to none of the
// session's buses, neither for accessibility nor for the input method the desktop names.
TEST(LV2Screen, OpensInATestHostWithoutConnectingToTheSessionsBuses) {
    VELMORA_REQUIRE_PROGRAMS("dbus-daemon", "dbus-monitor", "dbus-send", "xdotool");
    const auto run = runCommand(
        shellQuoted(TestSupport::sourceFolder() / "tests/ExtensionScreen/screen-on-a-session-bus.sh") + " " +
        shellQuoted(TestSupport::builtProgram("velmora-ui-test-host")) + " " + shellQuoted(bundle) + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("PASS"), std::string::npos) << run.output;
}

// A host's user opening and closing the plug-in's window again and again: each close gives back
// what its open took, so the host holds after the twentieth close, but for a little the toolkit
// keeps (fonts, glyphs), what it held after the third.
TEST(LV2Screen, OpenedAndClosedTwentyTimesInATestHostGivesBackWhatEachOpenTook) {
    if (TestSupport::instrumentedAllocator)
        GTEST_SKIP() << "the sanitizers' allocators keep what is freed";
    const auto run =
        runCommand("env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY timeout 300 " +
                   shellQuoted(TestSupport::sourceFolder() / "tests/support/virtual-display.sh") + " " +
                   shellQuoted(TestSupport::builtProgram("velmora-ui-test-host")) + " " +
                   shellQuoted(bundle) + " --cycles 20");
    ASSERT_EQ(run.status, 0) << run.output;
    std::map<int, double> heap; // bytes from malloc after each cycle
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        int cycle = 0;
        double bytes = 0;
        if (std::sscanf(line.c_str(), "cycle %d %lf", &cycle, &bytes) == 2)
            heap[cycle] = bytes;
    }
    ASSERT_EQ(heap.size(), 20u) << run.output;
    EXPECT_LT(heap[20] - heap[3], 3e6) << run.output;
}

} // namespace
