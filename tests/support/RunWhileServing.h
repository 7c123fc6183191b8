#pragma once
// Runs an outside command (a desktop tool that talks to this process over the session bus) while
// this process keeps answering: Qt's events are handled until the command ends, or 20 s at most.
// Needs Qt's application object.

#include <QCoreApplication>

#include <array>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>

namespace TestSupport {

// The command's standard output and error.
inline std::string runWhileServing(const std::string& command) {
    auto output = std::async(std::launch::async, [command] {
        std::string text;
        if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
            std::array<char, 256> chunk{};
            while (fgets(chunk.data(), chunk.size(), pipe)) {
                text += chunk.data();
            }
            pclose(pipe);
        }
        return text;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (output.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return output.get();
}

} // namespace TestSupport
