// One instance per user: later starts hand their arguments to the running instance over a Unix
// socket. Later starts run in forked children; the socket deadlines are real time, kept short.

#include "Desktop/HandOffMessage.h"
#include "Desktop/SingleInstance.h"
#include "Foundation/AppFolders.h"
#include "UIKit/Application/UIApplication.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace UIKit;
namespace fs = std::filesystem;

namespace {

constexpr double shortDeadline = 0.3;

// Opens every URL but those of the scheme "declined", as the application declines what it cannot use.
class OpenedURLs : public UIApplicationDelegate {
public:
    bool openURL(UIApplication&, const Foundation::URL& url, std::string*) override {
        if (url.scheme() == "declined")
            return false;
        opened.push_back(url.absoluteString());
        return true;
    }
    std::vector<std::string> opened;
};

int exitStatusOf(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A connected client of the socket at `path`, or -1.
int connectTo(const fs::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A socket bound at `path` that listens (or not) and is never served.
int bindAt(const fs::path& path, bool listening) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (listening) {
        EXPECT_EQ(listen(fd, 4), 0);
    }
    return fd;
}

// Whether reading `fd` meets the other end's hang-up, an end of stream or, when it closed with our
// bytes still unread, a reset; an answer byte is no hang-up.
bool readsHangUp(int fd) {
    char answer = 0;
    const ssize_t got = recv(fd, &answer, 1, 0);
    return got == 0 || (got < 0 && errno == ECONNRESET);
}

// Whether the other end hangs up within a generous bound.
bool hangsUp(int fd) {
    pollfd waiting{fd, POLLIN, 0};
    return poll(&waiting, 1, 10000) == 1 && readsHangUp(fd);
}

ino_t inodeOf(const fs::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    SingleInstanceTest() { UIApplication::shared().delegate = delegate; }
    ~SingleInstanceTest() override { UIApplication::shared().delegate = nullptr; }

    // A primary instance that opens what it is handed, as the application does.
    std::unique_ptr<Desktop::SingleInstance> runningInstance(double deadline = shortDeadline) {
        auto instance = std::make_unique<Desktop::SingleInstance>(deadline);
        EXPECT_EQ(instance->acquire({}), Desktop::SingleInstance::Role::primary);
        instance->startReceiving([](const std::vector<std::string>& arguments) {
            return UIApplication::shared().openArguments(arguments);
        });
        return instance;
    }

    // A later start in a child process, from `folder`; returns the role it ended in, and in
    // `failure` what it would say on standard error. The running instance answers once its main
    // queue has opened the arguments, so this serves the main queue until the child ends.
    Desktop::SingleInstance::Role
    laterStart(const std::vector<std::string>& arguments, const fs::path& folder = {},
               std::string* failure = nullptr,
               double decisionDeadline = Desktop::SingleInstance::defaultDecisionDeadline) {
        int said[2];
        EXPECT_EQ(pipe(said), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(said[0]);
            if (!folder.empty() && chdir(folder.c_str()) != 0)
                _exit(100);
            Desktop::SingleInstance later(shortDeadline, decisionDeadline);
            const auto role = later.acquire(arguments);
            const auto written = write(said[1], later.failure().data(), later.failure().size());
            _exit(written < 0 ? 101 : static_cast<int>(role));
        }
        close(said[1]);
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0)
            TestSupport::runUntilIdle();
        TestSupport::runUntilIdle();
        std::string text;
        char bytes[256];
        for (ssize_t got; (got = read(said[0], bytes, sizeof bytes)) > 0;)
            text.append(bytes, static_cast<std::size_t>(got));
        close(said[0]);
        if (failure)
            *failure = text;
        return static_cast<Desktop::SingleInstance::Role>(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }

    fs::path socketPath() const {
        return *Foundation::openAppFolder(Foundation::AppFolder::instance) / "instance.socket";
    }

    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    std::shared_ptr<OpenedURLs> delegate = std::make_shared<OpenedURLs>();
};

TEST_F(SingleInstanceTest, LaterStartHandsOverAbsolutePathsFromItsOwnFolderAndURLsAsTheyAre) {
    const auto instance = runningInstance();
    struct stat folder {};
    ASSERT_EQ(stat(instance->socketPath().parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    const auto elsewhere = scratch / "elsewhere";
    fs::create_directories(elsewhere);
    ASSERT_NE(fs::current_path(), elsewhere);
    EXPECT_EQ(laterStart({"Song.wav", "takes/Take 2.wav", "", "/music/a b.wav",
                          "velmorapro://addFromPaste?Song.wav"},
                         elsewhere),
              Desktop::SingleInstance::Role::forwarded);
    TestSupport::runUntilIdle();
    const auto file = [&](const std::string& name) {
        return Foundation::URL::fileURL((elsewhere / name).string()).absoluteString();
    };
    EXPECT_EQ(delegate->opened,
              (std::vector<std::string>{file("Song.wav"), file("takes/Take 2.wav"), "file:///music/a%20b.wav",
                                        "velmorapro://addFromPaste?Song.wav"}));
}

// What the running instance does not open fails the later start, which says why for each one;
// what it does open is opened all the same.
TEST_F(SingleInstanceTest, ArgumentsTheRunningInstanceDeclinesFailTheLaterStartWithTheReason) {
    const auto instance = runningInstance();
    struct Case {
        std::vector<std::string> arguments;
        std::string said;
    };
    const Case cases[] = {
        {{"--help"}, "cannot open \u201C--help\u201D: it is an option, not a file or a URL"},
        {{"-"}, "cannot open \u201C-\u201D: it is an option, not a file or a URL"},
        {{"file://otherhost/music/a.wav"},
         "cannot open \u201Cfile://otherhost/music/a.wav\u201D: not a file on this computer"},
        {{"declined://nowhere.invalid/a.wav"},
         "cannot open \u201Cdeclined://nowhere.invalid/a.wav\u201D: the application does not open it"},
        {{"/music/kept.wav", "--help", "declined://a\x1b[31m.wav"},
         "cannot open \u201C--help\u201D: it is an option, not a file or a URL; cannot open "
         "\u201Cdeclined://a?[31m.wav\u201D: the application does not open it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        std::string failure;
        EXPECT_EQ(laterStart(c.arguments, {}, &failure), Desktop::SingleInstance::Role::failed);
        EXPECT_EQ(failure, c.said);
    }
    EXPECT_EQ(delegate->opened, std::vector<std::string>{"file:///music/kept.wav"});
}

TEST_F(SingleInstanceTest, SlowClientHoldsUpNoLaterStartAndIsDroppedAtItsDeadline) {
    const auto instance = runningInstance();
    // A client that sends a well-formed beginning and then one byte at a time, forever.
    const auto message = *Desktop::HandOffMessage::encode({"/" + std::string(500, 'a') + ".wav"});
    const int slow = connectTo(instance->socketPath());
    ASSERT_GE(slow, 0);
    std::size_t sent = 13;
    ASSERT_EQ(send(slow, message.data(), sent, MSG_NOSIGNAL), static_cast<ssize_t>(sent));

    EXPECT_EQ(laterStart({"/music/Next.wav"}), Desktop::SingleInstance::Role::forwarded)
        << "served beside the slow client";
    TestSupport::runUntilIdle();
    EXPECT_EQ(delegate->opened, std::vector<std::string>{"file:///music/Next.wav"});

    bool hungUp = false;
    for (int round = 0; round < 200 && !hungUp; ++round) {
        pollfd waiting{slow, POLLIN, 0};
        if (poll(&waiting, 1, 50) == 1) {
            ASSERT_TRUE(readsHangUp(slow)) << "dropped, not answered";
            hungUp = true;
        } else {
            ASSERT_LT(sent, message.size());
            send(slow, message.data() + sent++, 1, MSG_NOSIGNAL);
        }
    }
    close(slow);
    EXPECT_TRUE(hungUp) << "a byte now and then must not keep the connection past its deadline";
    TestSupport::runUntilIdle();
    EXPECT_EQ(delegate->opened.size(), 1u);
}

TEST_F(SingleInstanceTest, BrokenOrHostileMessagesAreDroppedUnansweredAndDeliverNothing) {
    // A long deadline: every hang-up below is the listener's refusal, not a time-out.
    const auto instance = runningInstance(30);
    const auto good = *Desktop::HandOffMessage::encode({"/music/a.wav"});
    std::string relative = good.substr(0, 8) + std::string("\x05\0\0\0a.wav", 9);
    std::string oversized = good.substr(0, 8) + std::string("\xff\xff\x0f\0", 4); // then nothing more
    struct Case {
        const char* what;
        std::string bytes;
        bool ends;
    };
    for (const auto& c :
         {Case{"a relative name", relative, true}, Case{"a byte after the message", good + "x", true},
          Case{"a message cut short", good.substr(0, good.size() - 1), true},
          Case{"another program's greeting", "GET / HTTP/1.0\r\n\r\n", true},
          Case{"an argument beyond the size bound", oversized, false}}) {
        SCOPED_TRACE(c.what);
        const int fd = connectTo(instance->socketPath());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(c.bytes.size()));
        if (c.ends)
            shutdown(fd, SHUT_WR);
        EXPECT_TRUE(hangsUp(fd));
        close(fd);
    }
    EXPECT_EQ(laterStart({"/music/b.wav"}), Desktop::SingleInstance::Role::forwarded);
    TestSupport::runUntilIdle();
    EXPECT_EQ(delegate->opened, std::vector<std::string>{"file:///music/b.wav"});
}

// Opening what was handed over can take longer than reading it (a large pasteboard is copied
// first): the later start waits for the decision and reports it as it is, or, past its own bound,
// says that the running instance is still taking the arguments.
TEST_F(SingleInstanceTest, ALaterStartWaitsForTheDecisionHoweverLongOpeningTakes) {
    constexpr double opening = 4 * shortDeadline; // longer than a later start waits for the receipt
    const struct {
        std::string refusal;
        double decisionDeadline;
        Desktop::SingleInstance::Role role;
        std::string failure;
    } cases[] = {
        {"", Desktop::SingleInstance::defaultDecisionDeadline, Desktop::SingleInstance::Role::forwarded, ""},
        {"cannot open \u201C/music/a.wav\u201D: no such file",
         Desktop::SingleInstance::defaultDecisionDeadline, Desktop::SingleInstance::Role::failed,
         "cannot open \u201C/music/a.wav\u201D: no such file"},
        {"", shortDeadline, Desktop::SingleInstance::Role::stillTaking,
         "the running instance is still taking the arguments: it has not decided within 0.3 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        Desktop::SingleInstance instance(shortDeadline);
        ASSERT_EQ(instance.acquire({}), Desktop::SingleInstance::Role::primary);
        instance.startReceiving([&](const std::vector<std::string>&) {
            // Copying a large file, as far as the later start can tell.
            poll(nullptr, 0, int(opening * 1000));
            return c.refusal;
        });
        std::string failure;
        EXPECT_EQ(laterStart({"/music/a.wav"}, {}, &failure, c.decisionDeadline), c.role);
        EXPECT_EQ(failure, c.failure);
    }
}

TEST_F(SingleInstanceTest, ALiveInstanceThatDoesNotAnswerKeepsItsSocket) {
    Desktop::SingleInstance silent(shortDeadline); // listens, but never reads
    ASSERT_EQ(silent.acquire({}), Desktop::SingleInstance::Role::primary);
    const auto socket = inodeOf(silent.socketPath());

    const pid_t child = fork();
    if (child == 0) {
        Desktop::SingleInstance later(shortDeadline);
        const auto role = later.acquire({"/music/a.wav"});
        _exit(role == Desktop::SingleInstance::Role::failed &&
                      later.failure() == "the running instance did not take the arguments: it did "
                                         "not answer within 0.6 s"
                  ? 0
                  : 1 + static_cast<int>(role));
    }
    EXPECT_EQ(exitStatusOf(child), 0) << "1 + the role it took instead";
    EXPECT_EQ(inodeOf(silent.socketPath()), socket) << "the socket was not replaced";
}

TEST_F(SingleInstanceTest, OnlyASocketNobodyListensOnIsReplaced) {
    // Left behind by an instance that crashed: the socket file stays, nobody listens.
    fs::path path;
    {
        Desktop::SingleInstance ended;
        ASSERT_EQ(ended.acquire({}), Desktop::SingleInstance::Role::primary);
        path = ended.socketPath();
    }
    EXPECT_FALSE(fs::exists(path)) << "an instance that ends removes its socket";
    close(bindAt(path, false));
    ASSERT_TRUE(fs::exists(path));

    const auto instance = runningInstance();
    EXPECT_EQ(laterStart({"/music/a.wav"}), Desktop::SingleInstance::Role::forwarded);
    TestSupport::runUntilIdle();
    EXPECT_EQ(delegate->opened, std::vector<std::string>{"file:///music/a.wav"});
}

// What stands in the socket's place and is the user's own (a file, a link, an empty folder) is
// replaced; what cannot be (a folder with something in it) leaves the first start on its own,
// saying so, and every later start fails while it runs rather than open a second window.
TEST_F(SingleInstanceTest, WhatStandsInTheSocketsPlaceIsReplacedOrLaterStartsFailWhileAnInstanceRuns) {
    const auto path = socketPath();
    for (const auto& plant :
         {std::function<void()>([&] { fs::create_directory(path); }),
          std::function<void()>([&] { std::ofstream(path) << "x"; }),
          std::function<void()>([&] { fs::create_directory_symlink(scratch.path(), path); })}) {
        plant();
        {
            const auto instance = runningInstance();
            EXPECT_EQ(laterStart({"/music/a.wav"}), Desktop::SingleInstance::Role::forwarded);
        }
        EXPECT_TRUE(fs::exists(scratch.path())) << "a link is removed, never followed";
    }
    TestSupport::runUntilIdle();
    EXPECT_EQ(delegate->opened.size(), 3u);

    fs::create_directories(path / "kept");
    Desktop::SingleInstance first(shortDeadline);
    ASSERT_EQ(first.acquire({}), Desktop::SingleInstance::Role::alone);
    const std::string reason =
        "\u201C" + path.string() + "\u201D is a folder, not a socket, and cannot be removed";
    EXPECT_EQ(first.failure(), "later starts cannot hand files to this window: " + reason);
    std::string failure;
    EXPECT_EQ(laterStart({"/music/b.wav"}, {}, &failure), Desktop::SingleInstance::Role::failed);
    EXPECT_EQ(failure, "an instance runs already but cannot be reached: " + reason +
                           "; close it to open files in a new one");
    EXPECT_TRUE(fs::exists(path / "kept"));
}

TEST_F(SingleInstanceTest, FailedHandOffExitsNonZeroAndSaysWhyOnStandardError) {
    // A running instance that reads the hand-off and refuses it.
    const auto path = socketPath();
    const int refusing = bindAt(path, true);
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(errors[1], STDERR_FILENO);
        struct RunsAsSecondInstance : UIApplicationDelegate {
            bool didFinishLaunching(UIApplication&, const UIApplicationLaunchOptions&) override { _exit(42); }
        };
        char program[] = "/usr/bin/velmora-pro", song[] = "Song.wav";
        char* argv[] = {program, song, nullptr};
        _exit(UIApplicationMain(2, argv, std::make_shared<RunsAsSecondInstance>()));
    }
    close(errors[1]);
    const int connection = accept(refusing, nullptr, nullptr);
    ASSERT_GE(connection, 0);
    char bytes[256];
    while (recv(connection, bytes, sizeof bytes, 0) > 0) {
    }
    close(connection);
    close(refusing);

    EXPECT_EQ(exitStatusOf(child), 1) << "42: it ran as a second instance";
    std::string said;
    for (ssize_t got; (got = read(errors[0], bytes, sizeof bytes)) > 0;)
        said.append(bytes, static_cast<std::size_t>(got));
    close(errors[0]);
    EXPECT_EQ(said, "velmora-pro: the running instance did not take the arguments: it refused them\n");
}

} // namespace
