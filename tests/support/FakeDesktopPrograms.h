#pragma once

#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

// Stand-ins for xdg-open and xdg-email, first on PATH for the fixture's lifetime: each writes the
// argument vector it was started with into a pipe the test reads, so a test sees exactly what a
// program was given. `registerHandler` makes the scratch home name a handler for a URL scheme, so
// `xdg-mime` (which stays the real one) answers that the scheme can be opened.
class FakeDesktopPrograms {
public:
    explicit FakeDesktopPrograms(const std::filesystem::path& folder)
        : bin_(folder / "fake-bin"), fifo_(folder / "started") {
        std::filesystem::create_directories(bin_);
        std::filesystem::remove(fifo_);
        EXPECT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
        for (const char* program : {"xdg-open", "xdg-email"}) {
            const auto script = bin_ / program;
            std::ofstream(script)
                << "#!/bin/sh\n{ printf '%s\\0' \"$(basename \"$0\")\" \"$@\"; printf '\\036'; } > '"
                << fifo_.string() << "'\n";
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        }
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        setenv("PATH", (bin_.string() + ":" + savedPath_).c_str(), 1);
        // Forget handlers an earlier test of this scratch home registered.
        std::filesystem::remove(std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "mimeapps.list");
    }
    ~FakeDesktopPrograms() { setenv("PATH", savedPath_.c_str(), 1); }

    void registerHandler(const std::string& scheme) const {
        const auto applications = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "applications";
        std::filesystem::create_directories(applications);
        std::ofstream(applications / ("fake-" + scheme + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=Fake\nExec=true %u\nMimeType=x-scheme-handler/"
            << scheme << ";\n";
        EXPECT_EQ(
            runCommand("xdg-mime default fake-" + scheme + ".desktop x-scheme-handler/" + scheme).status, 0);
    }

    // The next program started: its name and arguments; empty when none starts within 60 s (a
    // row's action asks xdg-mime first, which takes many seconds on a loaded machine).
    std::vector<std::string> nextStart() const {
        int fd = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
        std::string received;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (received.find('\036') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd waiting{fd, POLLIN, 0};
            if (poll(&waiting, 1, 100) != 1)
                continue;
            char chunk[4096];
            const ssize_t got = read(fd, chunk, sizeof chunk);
            if (got > 0) {
                received.append(chunk, std::size_t(got));
            } else if (got == 0) {
                // A writer came and went: the pipe reports its hang-up on every poll from now on,
                // so it is opened afresh to wait for the next one.
                close(fd);
                fd = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
            }
        }
        close(fd);
        std::vector<std::string> arguments;
        const std::string record = received.substr(0, received.find('\036'));
        for (std::size_t at = 0; at < record.size();) {
            const std::size_t end = record.find('\0', at);
            arguments.push_back(record.substr(at, end - at));
            at = end == std::string::npos ? record.size() : end + 1;
        }
        return arguments;
    }

private:
    std::filesystem::path bin_;
    std::filesystem::path fifo_;
    std::string savedPath_;
};

} // namespace TestSupport
