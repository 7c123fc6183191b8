#pragma once

#include "support/ExternalTools.h"

#include <gtest/gtest.h>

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

// Registers a handler program for URL schemes in the scratch home (a desktop entry and
// `xdg-mime default`); the handler writes each URL it is started with into a pipe the test reads.
class SchemeHandler {
public:
    SchemeHandler(const std::filesystem::path& folder, const std::vector<std::string>& schemes)
        : fifo_(folder / "handled") {
        // Only these schemes are handled: earlier registrations are forgotten.
        std::filesystem::remove(std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "mimeapps.list");
        std::filesystem::remove_all(std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "applications");
        std::filesystem::remove(fifo_);
        EXPECT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
        const auto script = folder / "handler.sh";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << fifo_.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const auto applications = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "applications";
        std::filesystem::create_directories(applications);
        std::string types;
        for (const auto& scheme : schemes)
            types += "x-scheme-handler/" + scheme + ";";
        std::ofstream(applications / "sibling-handler.desktop")
            << "[Desktop Entry]\nType=Application\nName=Sibling\nExec=" << script.string()
            << " %u\nMimeType=" << types << "\n";
        for (const auto& scheme : schemes) {
            EXPECT_EQ(
                TestSupport::runCommand("xdg-mime default sibling-handler.desktop x-scheme-handler/" + scheme)
                    .status,
                0);
        }
        setenv("WAYLAND_DISPLAY", "velmora-test", 1); // xdg-open consults handlers only with a display
    }
    ~SchemeHandler() { unsetenv("WAYLAND_DISPLAY"); }

    // The URL the handler received, waiting for the outside program with a generous bound.
    std::string receivedURL() const {
        const int fd = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
        std::string received;
        for (int rounds = 0; rounds < 200 && received.find('\n') == std::string::npos; ++rounds) {
            pollfd waiting{fd, POLLIN, 0};
            if (poll(&waiting, 1, 100) == 1 && (waiting.revents & POLLIN)) {
                char chunk[512];
                const ssize_t got = read(fd, chunk, sizeof chunk);
                if (got > 0)
                    received.append(chunk, std::size_t(got));
            }
        }
        close(fd);
        return received.substr(0, received.find('\n'));
    }

private:
    std::filesystem::path fifo_;
};

} // namespace TestSupport
