#pragma once

// Runs the outside programs that judge our files (ffprobe, sox, ffmpeg, lame) from tests.

#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <sys/wait.h>

namespace TestSupport {

// The text in single quotes, safe as one shell word.
inline std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
inline std::string shellQuoted(const std::filesystem::path& path) {
    return shellQuoted(path.string());
}

// Whether the shell finds `program`.
inline bool onPath(const std::string& program) {
    return std::system(("command -v " + shellQuoted(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// The programs of `programs` that the shell does not find, each followed by a space.
inline std::string missingPrograms(std::initializer_list<const char*> programs) {
    std::string missing;
    for (const char* program : programs)
        if (!onPath(program))
            missing += std::string(program) + " ";
    return missing;
}

// Whether the tests run in continuous integration (CI=true), where scripts/install-deps has installed
// every outside program a test uses.
inline bool inContinuousIntegration() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// Stops the calling test (or its fixture's SetUp) when one of the named programs is not installed:
// a failure in continuous integration, where a missing program is a fault of the installation, and a
// skip elsewhere.
#define VELMORA_REQUIRE_PROGRAMS(...)                                                                        \
    if (const std::string velmoraMissing = TestSupport::missingPrograms({__VA_ARGS__});                      \
        velmoraMissing.empty()) {                                                                            \
    } else if (TestSupport::inContinuousIntegration())                                                       \
        GTEST_FAIL() << "missing " << velmoraMissing << "(scripts/install-deps installs it)";                \
    else                                                                                                     \
        GTEST_SKIP() << "missing " << velmoraMissing << "(scripts/install-deps installs it)"

// The shell command that runs `command` on a virtual X display of its own, `screen` (WIDTHxHEIGHTxDEPTH)
// large; displays started side by side never share a number.
inline std::string onVirtualDisplay(const std::string& command, const std::string& screen = "1280x800x24") {
    return shellQuoted(sourceFolder() / "tests/support/virtual-display.sh") + " -s " +
           shellQuoted("-screen 0 " + screen) + " " + command;
}

struct CommandResult {
    int status = -1;    // exit status; -1 when the command could not run
    std::string output; // standard output
};

// Runs `command` through the shell, collecting its standard output (standard error is dropped).
inline CommandResult runCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen(("{ " + command + "; } 2>/dev/null").c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> chunk{};
    size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        result.output.append(chunk.data(), got);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// One value of `ffprobe -show_entries <entry>` for the first audio stream (or the format), or
// empty when ffprobe cannot read the file.
inline std::string ffprobeValue(const std::filesystem::path& file, const std::string& entry) {
    auto result = runCommand("ffprobe -v error -select_streams a:0 -show_entries " + entry +
                             " -of default=noprint_wrappers=1:nokey=1 " + shellQuoted(file));
    if (result.status != 0)
        return {};
    while (!result.output.empty() && (result.output.back() == '\n' || result.output.back() == '\r'))
        result.output.pop_back();
    const auto newline = result.output.find('\n');
    return newline == std::string::npos ? result.output : result.output.substr(0, newline);
}

// ffprobe's entries (`-show_entries`) for the selected stream ("v:0", "a:0") or, with an empty
// selection, the format; key=value lines into a map.
inline std::map<std::string, std::string> probe(const std::filesystem::path& file, const std::string& stream,
                                                const std::string& entries) {
    const std::string select = stream.empty() ? "" : " -select_streams " + stream;
    const auto result = runCommand("ffprobe -v error" + select + " -show_entries " + entries +
                                   " -of default=noprint_wrappers=1 " + shellQuoted(file));
    std::map<std::string, std::string> values;
    size_t start = 0;
    while (start < result.output.size()) {
        size_t end = result.output.find('\n', start);
        if (end == std::string::npos)
            end = result.output.size();
        const std::string line = result.output.substr(start, end - start);
        if (auto eq = line.find('='); eq != std::string::npos)
            values.emplace(line.substr(0, eq), line.substr(eq + 1));
        start = end + 1;
    }
    return values;
}

} // namespace TestSupport
