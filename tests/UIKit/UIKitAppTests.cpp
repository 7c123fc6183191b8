/*
 * Exercises the application object and the pasteboard against the real system: child processes, a
 * named pipe and the desktop's URL handling. A recording delegate turns callbacks into strings, so
 * a test can compare the exact order of events. The application and the pasteboard are shared
 * objects, so the fixture attaches its delegate for one test at a time and detaches it afterwards.
 * Work that finishes later is waited for, by running the queue until idle or by polling the pipe.
 */
#include "UIKitTesting.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Sharing/UIPasteboard.h"
#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"

#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace UIKit;

namespace {

// Appends one string per callback, with the URL after the prefix where there is one. A launch
// without a URL is recorded as a bare "launch:". Both launching and opening report success.
class RecordingDelegate : public UIApplicationDelegate {
public:
    bool didFinishLaunching(UIApplication&, const UIApplicationLaunchOptions& options) override {
        events.push_back("launch:" + (options.url ? options.url->absoluteString() : std::string()));
        return true;
    }
    void applicationWillEnterForeground(UIApplication&) override { events.push_back("foreground"); }
    void applicationDidBecomeActive(UIApplication&) override { events.push_back("active"); }
    void applicationWillResignActive(UIApplication&) override { events.push_back("resign"); }
    void applicationDidEnterBackground(UIApplication&) override { events.push_back("background"); }
    bool openURL(UIApplication&, const Foundation::URL& url, std::string*) override {
        events.push_back("open:" + url.absoluteString());
        return true;
    }
    std::vector<std::string> events;
};

// Runs `body` in a child process; returns its exit status.
template <typename Body> int inChildProcess(Body body) {
    // The child gets a copy of the test's memory, so nothing it changes there reaches the parent.
    // It leaves through _exit, which skips the exit handlers and static destructors inherited from
    // the test program. A child ended by a signal gives -1, which no normal exit status can be.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AppTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the delegate already exists. The destructor
    // takes it off the shared application before the members go, so the next test does not inherit
    // it.
    AppTest() { UIApplication::shared().delegate = delegate; }
    ~AppTest() override { UIApplication::shared().delegate = nullptr; }
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(AppTest, MinimiseAndRestoreAreBackgroundAndForeground) {
    auto& app = UIApplication::shared();
    app.becomeActive();
    app.enterBackground();
    app.becomeActive();
    // Becoming active while already active must add no event. The very first call gives "active"
    // without "foreground", because the application had not been in the background.
    app.becomeActive();
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"active", "resign", "background", "foreground", "active"}));
    EXPECT_EQ(app.applicationState(), UIApplicationState::active);
}

TEST_F(AppTest, CommandLineArgumentsBecomeOpenedURLs) {
    // The option is skipped, the plain path becomes a file URL with its space written as %20, and
    // an argument that already has a scheme passes unchanged.
    std::vector<std::string> args{"--verbose", "/music/a b.wav", "velmorapro://import"};
    UIApplication::shared().openArguments(args);
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"open:file:///music/a%20b.wav", "open:velmorapro://import"}));
}

TEST_F(AppTest, ArgumentsThatNameNoLocalFileOrURLOpenNothingAndSaySo) {
    // The explicit length of 14 keeps the NUL and what follows it inside the string: 8 characters,
    // the NUL, then 5 more. Built from the literal alone, it would end at "/music/a".
    const std::vector<std::string> arguments{"",
                                             "file:Song.wav",                // relative: means nothing here
                                             "file://server/music/Song.wav", // another machine
                                             "file://me@/music/Song.wav",
                                             "file:///music/a%00b.wav", // the NUL would cut the path short
                                             std::string("/music/a\0b.wav", 14),
                                             "velmora://addFromPaste/%zz",
                                             "/" + std::string(40 * 1024, 'a')};
    std::vector<std::string> lines;
    Foundation::setLogSink([&](const std::string& line) { lines.push_back(line); });
    UIApplication::shared().openArguments(arguments);
    // The sink refers to the local list, so it is removed before the list goes out of scope and
    // before the checks.
    Foundation::setLogSink(nullptr);
    EXPECT_TRUE(delegate->events.empty()) << delegate->events.front();
    // One line for each refused argument, the empty one included, which also lets the lines be
    // looked up by the argument's index.
    ASSERT_EQ(lines.size(), arguments.size());
    EXPECT_EQ(lines[1], "cannot open \u201Cfile:Song.wav\u201D: not a file on this computer");
    EXPECT_LT(lines.back().size(), 300u) << "a long argument is shortened in the log";
    // A file URL may name this computer as localhost; the host is dropped and the path remains.
    EXPECT_EQ(UIApplication::urlFromArgument("file://localhost/music/Song.wav")->path(), "/music/Song.wav");
}

TEST_F(AppTest, PasteboardHandsAMultiItemFileToAnotherProcess) {
    // Two slices of 5,242,880 bytes and a short one make a little over 10 MB. Each is filled with
    // its own value, so a swapped or mixed-up slice would show.
    std::vector<Foundation::Data> slices{Foundation::Data(5 << 20, 1), Foundation::Data(5 << 20, 2),
                                         Foundation::Data(1234, 3)};
    // The child has exited before the parent reads, so the items must outlive the process that put
    // them there.
    const int status = inChildProcess([&] {
        std::vector<UIPasteboard::Item> items;
        for (auto& s : slices)
            items.push_back({{"public.audio", s}});
        return UIPasteboard::general().setItems(items) ? 0 : 1;
    });
    ASSERT_EQ(status, 0);
    auto& board = UIPasteboard::general();
    EXPECT_EQ(board.numberOfItems(), 3u);
    EXPECT_EQ(board.dataForPasteboardType("public.audio"), slices);
    EXPECT_FALSE(board.hasStrings());
    const auto before = board.changeCount();
    ASSERT_TRUE(board.setString("copied"));
    // Setting a string counts as one change and replaces the earlier items, so the audio is gone
    // afterwards.
    EXPECT_EQ(board.changeCount(), before + 1);
    EXPECT_EQ(board.string(), "copied");
    EXPECT_TRUE(board.dataForPasteboardType("public.audio").empty());
}

TEST_F(AppTest, RegisteredSchemeOpensThroughXdgOpenInItsHandler) {
    // A handler that writes the URL it was given into a pipe the test reads.
    const auto fifo = scratch / "handled";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto script = scratch / "handler.sh";
    // printf writes the argument without a trailing newline, so the bytes in the pipe can be
    // compared with the URL as they are. The script waits on opening the pipe until the test opens
    // it for reading, so it may start first without losing anything.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << fifo.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // XDG_DATA_HOME must be set by now, as the desktop entry is written beneath it.
    const auto applications = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "applications";
    std::filesystem::create_directories(applications);
    std::ofstream(applications / "velmora-test-handler.desktop")
        << "[Desktop Entry]\nType=Application\nName=Handler\nExec=" << script.string()
        << " %u\nMimeType=x-scheme-handler/velmoratest;\n";
    ASSERT_EQ(
        TestSupport::runCommand("xdg-mime default velmora-test-handler.desktop x-scheme-handler/velmoratest")
            .status,
        0);
    setenv("WAYLAND_DISPLAY", "velmora-test", 1); // xdg-open consults handlers only with a display

    auto& app = UIApplication::shared();
    const auto url = *Foundation::URL::fromString("velmoratest://addFromPaste?My%20Song.wav");
    EXPECT_TRUE(app.canOpenURL(url));
    EXPECT_FALSE(app.canOpenURL(*Foundation::URL::fromString("velmoranothing://x")));
    bool started = false;
    app.open(url, [&](bool ok) { started = ok; });
    TestSupport::runUntilIdle();
    EXPECT_TRUE(started);

    // Opened without blocking, so the test does not hang here if the handler never starts.
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    std::string received;
    // Ends as soon as enough bytes have arrived, and otherwise after 100 rounds of at most 100 ms,
    // about ten seconds. A round without data only uses up one try.
    for (int rounds = 0; rounds < 100 && received.size() < url.absoluteString().size(); ++rounds) {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 100) == 1 && (waiting.revents & POLLIN)) {
            char chunk[256];
            const ssize_t got = read(fd, chunk, sizeof chunk);
            if (got > 0)
                received.append(chunk, static_cast<std::size_t>(got));
        }
    }
    close(fd);
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(received, url.absoluteString());
}

} // namespace
