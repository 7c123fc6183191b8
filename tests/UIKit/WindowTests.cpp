#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/BuildPaths.h"
#include "support/ExternalTools.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"

// The probe program shows a real window on a virtual display, at screen scale 1 and 2; xdotool moves
// the pointer, clicks its button and drags its slider with real mouse events, and the probe prints the
// actions it received.
class RealWindow : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        VELMORA_REQUIRE_PROGRAMS("Xvfb", "xauth", "xdotool");
        ASSERT_TRUE(std::filesystem::exists(probe)) << probe;
    }

    // Starts the probe, runs `steps` (shell lines that find the probe's window in $id, the scale in
    // $s, and wait_for a line of its log), ends it; answers the shell's status and the probe's log.
    std::pair<int, std::string> drive(const std::string& steps) {
        const auto log = scratch / "probe.log";
        const auto script = scratch / "drive.sh";
        {
            std::ofstream out(script);
            // Waits (bounded) for a line in the probe's log; the events are real, so real time passes.
            out << "wait_for() { for i in $(seq 1 200); do grep -q \"$1\" '" << log.string()
                << "' && return 0; sleep 0.05; done; return 1; }\n"
                << "s=" << GetParam() << "\n"
                << "QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$s '" << probe.string() << "' > '" << log.string()
                << "' 2>/dev/null &\n"
                << "pid=$!\n"
                << "wait_for ready || { kill $pid; exit 2; }\n"
                << "id=$(xdotool search --sync --name uikit-window-probe | head -1)\n"
                << "xdotool windowactivate --sync $id 2>/dev/null\n"
                << steps << "status=$?\n"
                << "kill $pid; wait $pid 2>/dev/null; exit $status\n";
        }
        const std::string command =
            TestSupport::onVirtualDisplay("sh " + TestSupport::shellQuoted(script), "1600x1200x24");
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, TestSupport::fileBytes(log)};
    }

    TestSupport::ScratchFolder scratch;
    const std::filesystem::path probe = TestSupport::builtProgram("uikit-window-probe");
};

TEST_P(RealWindow, MouseEventsReachControlsUnderXvfb) {
    const auto [status, output] =
        drive("xdotool mousemove --window $id $((200 * s)) $((80 * s)) click 1\n"
              "wait_for touchUpInside\n"
              "xdotool mousemove --window $id $((66 * s)) $((215 * s)) mousedown 1\n"
              "for x in 100 150 200 250 300; do xdotool mousemove --window $id $((x * s)) $((215 * s)); "
              "done\n"
              "xdotool mouseup 1\n"
              "wait_for 'slider released'\n"); // every move before the release has been handled
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("ready scale " + std::to_string(GetParam())), std::string::npos) << output;
    EXPECT_NE(output.find("main queue ran"), std::string::npos) << output;
    EXPECT_NE(output.find("button touchUpInside"), std::string::npos) << output;
    const auto last = output.rfind("slider value ");
    ASSERT_NE(last, std::string::npos) << output;
    EXPECT_GT(std::stod(output.substr(last + 13)), 0.5) << output;
}

// The pointer resting on the button brings up a second window of the probe's, the tip, beside the
// pointer; moved off the button onto bare window, the tip goes.
TEST_P(RealWindow, APointerRestingOnAViewShowsItsToolTip) {
    const auto [status, output] =
        drive("shown() { xdotool search --onlyvisible --pid $pid | wc -l; }\n"
              "until_shown() { for i in $(seq 1 100); do [ \"$(shown)\" -eq \"$1\" ] && return 0; sleep "
              "0.05; done; "
              "return 1; }\n"
              "[ \"$(shown)\" -eq 1 ] || { echo 'a window besides the probe' >&2; exit 3; }\n"
              "xdotool mousemove --window $id $((200 * s)) $((80 * s))\n"
              "until_shown 2 || exit 4\n"
              "xdotool mousemove --window $id $((200 * s)) $((160 * s))\n"
              "until_shown 1 || exit 5\n");
    EXPECT_EQ(status, 0) << "3: more than the window at first, 4: no tip, 5: the tip stayed\n" << output;
}

INSTANTIATE_TEST_SUITE_P(Scales, RealWindow, ::testing::Values(1, 2));
