#include "support/BuildPaths.h"
#include "support/ExternalTools.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// On a virtual display one probe process puts text, then files, on the desktop's clipboard and
// another reads them: what the clipboard layer puts there is what other programs paste, text as
// text and files as their file URLs (which a program that pastes text reads as the URL).
TEST(DesktopClipboard, TextAndFilesReachAnotherProcessUnderXvfb) {
    VELMORA_REQUIRE_PROGRAMS("Xvfb", "xauth");
    TestSupport::ScratchFolder scratch;
    const std::filesystem::path probe = TestSupport::builtProgram("uikit-clipboard-probe");
    ASSERT_TRUE(std::filesystem::exists(probe)) << probe;
    const auto song = scratch / "Final Mix.wav";
    std::ofstream(song) << "RIFF";
    const auto read = scratch / "read.log";
    const auto script = scratch / "clipboard.sh";
    {
        std::ofstream out(script);
        // The writer says "ready" once the clipboard is its own; a blocking read waits for it.
        out << "probe='" << probe.string() << "'\n"
            << "export QT_QPA_PLATFORM=xcb\n"
            << "put() { mkfifo \"$1.fifo\"; \"$probe\" \"$@\" > \"$1.fifo\" 2>/dev/null & pid=$!; "
               "read -r line < \"$1.fifo\"; [ \"$line\" = ready ]; }\n"
            << "cd '" << scratch.path().string() << "'\n"
            << "put put-text 'first line' || exit 3\n"
            << "\"$probe\" read >> '" << read.string() << "' 2>/dev/null\n"
            << "kill $pid; wait $pid 2>/dev/null\n"
            << "put put-files '" << song.string() << "' || exit 3\n"
            << "\"$probe\" read >> '" << read.string() << "' 2>/dev/null\n"
            << "kill $pid; wait $pid 2>/dev/null; exit 0\n";
    }
    const int status =
        std::system(TestSupport::onVirtualDisplay("sh " + TestSupport::shellQuoted(script)).c_str());
    const std::string output = TestSupport::fileBytes(read);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output, "text: first line\ntext: file://" + song.string() + "\nfile: " + song.string() + "\n");
}
