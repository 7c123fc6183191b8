/*
 * Feeds the transcription screen texts of several megabytes from a loopback server and bounds how
 * far the process's resident memory may rise while it handles them. For each text the job is
 * started, the result is scrolled and the screen is dismissed with Escape, all between one reading
 * of the present memory and one of the peak. The peak is reset just before the first reading, so a
 * higher one from the setup or from the text before doesn't count. The figures come from Linux's
 * /proc, so the test depends on that file system.
 */
#include "Foundation/FileManager.h"
#include "OVBasePackage/Transcription/OVTranscriptionViewController.h"
#include "Services/LoopbackServer.h"
#include "Services/MainQueuePump.h"
#include "UIKit/Application/EventLoop.h"
#include "UIKit/Events/UIKeyCommand.h"
#include "UIKit/Lists/UIScrollView.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"
#include "support/InstrumentedAllocator.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

using TestSupport::advance;
using TestSupport::LoopbackServer;
using namespace UIKit;
using namespace OVBasePackage;

namespace {

// The process's resident memory in bytes: its peak since the last resetPeakMemory(), or now.
size_t memoryFigure(const std::string& name) {
    std::ifstream status("/proc/self/status");
    // A line reads like "VmRSS:    2048 kB": strtoull skips the blanks after the colon and stops
    // at the unit, and the factor 1024 turns the 2048 into 2097152 bytes. A name that isn't listed
    // gives 0.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name + ":", 0) == 0)
            return std::strtoull(line.c_str() + name.size() + 1, nullptr, 10) * 1024;
    return 0;
}
bool resetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return clear.good();
}

// A long text as a service may send it: sentences in one paragraph, or a line per word.
std::string longText(size_t bytes, const std::string& separator) {
    const std::string words[] = {"the", "mix", "is", "loud", "enough", "now", "and", "the", "vocal", "sits"};
    std::string text;
    // The last word may run past `bytes`. With the one-character separators used here a step adds
    // at most 10 bytes ("enough", three digits, the separator), so the overrun is at most 9 and
    // the 16 spare bytes spare a reallocation.
    text.reserve(bytes + 16);
    for (size_t i = 0; text.size() < bytes; ++i)
        text += words[i % 10] + std::to_string(i % 997) + separator;
    return text;
}

// `text` as a JSON string's content writes it (it holds no other character that needs an escape).
std::string jsonLines(const std::string& text) {
    // A line break becomes a backslash and an n, which the JSON parser turns back into one
    // character, so the shown text can be compared in size with the original.
    std::string written;
    for (char c : text)
        written += c == '\n' ? std::string("\\n") : std::string(1, c);
    return written;
}

} // namespace

// The transcription screen in a window on the display, with a long text: showing the text,
// scrolling through it and closing the screen with Escape cost memory in proportion to the text,
// and the screen closes once its transition is over.
TEST(TranscriptionLongText, ALongTextIsShownScrolledAndClosedInMemoryInProportionToIt) {
    if (TestSupport::instrumentedAllocator)
        GTEST_SKIP() << "the sanitizers' allocators keep what is freed";
    struct Case {
        const char* label;
        std::string text;
    };
    // The first text has no line break at all, the second one after each word. The figure 600'000
    // * 7 is a size of 4,200,000 bytes, not a count of lines.
    const std::vector<Case> cases = {
        {"one paragraph of 7 MB", longText(7'000'000, " ")},
        {"600,000 short lines", longText(600'000 * 7, "\n")},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.label);
        TestSupport::TestRuntime runtime;
        TestSupport::ScratchFolder scratch;
        LoopbackServer server;
        setenv("VELMORA_BACKEND_URL", server.address().c_str(), 1);
        const auto audio = Foundation::URL::fileURL((scratch / "mix.wav").string());
        Foundation::FileManager::defaultManager().writeAtomically(audio.path(), std::string("RIFF----WAVE"));
        server.script("/transcribe/generate", {{200, R"({"data":{"task_id":"t1"}})"}});
        server.script("/transcribe/status",
                      {{200, R"({"data":{"status":"complete","text":")" + jsonLines(item.text) + R"("}})"}});

        EventLoop::prepare();
        auto window = std::make_shared<UIWindow>(CGRect{0, 0, 800, 600});
        auto presenter = std::make_shared<UIViewController>();
        UIViewController::setRootViewController(*window, presenter);
        window->makeKeyAndVisible();
        auto screen = std::make_shared<OVTranscriptionViewController>();
        screen->transcriptionURL = audio;
        screen->ovBackendKey = "key-1";
        screen->profileId = "P1";
        screen->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
        screen->modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
        presenter->present(screen, true);
        advance(UIViewController::transitionDuration);
        EventLoop::processEvents();

        ASSERT_TRUE(resetPeakMemory());
        // Window and screen are up and the fade is over by now, so this figure includes them and
        // the difference taken later is what the text adds.
        const size_t before = memoryFigure("VmRSS");
        screen->transcribeTapped();
        ASSERT_TRUE(TestSupport::pumpMainQueueUntil([&] { return !screen->resultContainer->isHidden(); }));
        // A text cut short would make the memory bound easy to meet, so its full length is
        // required first.
        ASSERT_EQ(screen->transcriptionText->text().size(), item.text.size());
        EventLoop::processEvents();
        const CGPoint middle = window->bounds().center();
        for (int turn = 0; turn < 20; ++turn) {
            window->sendScrollWheel(middle, {0, 4000});
            EventLoop::processEvents();
        }
        EXPECT_GT(screen->transcriptionScroll->contentOffset().y, 0);

        window->sendKey({UIKeyInput::escape, "", UIKeyModifierNone});
        // The four steps add up to one transitionDuration, with events processed in each, so the
        // closing fade also passes through its frames in between.
        for (int frame = 1; frame <= 4; ++frame) {
            EventLoop::processEvents();
            advance(UIViewController::transitionDuration / 4);
        }
        EventLoop::processEvents();
        EXPECT_FALSE(presenter->presentedViewController()) << "the screen did not close";
        const size_t peak = memoryFigure("VmHWM");
        // The peak also catches copies that were freed again on the way. For the 7 MB text the
        // limit is about 84 MB above `before`, for the 4.2 MB one about 50 MB.
        EXPECT_LT(peak - before, 12 * item.text.size())
            << "peak " << (peak >> 20) << " MB, before " << (before >> 20) << " MB";
        unsetenv("VELMORA_BACKEND_URL");
    }
}
