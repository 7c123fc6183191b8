#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Desktop {

// Outside programs (xdg-open, xdg-mime, xdg-email), started with an argument vector looked up on
// PATH, never through a shell.
namespace ExternalProgram {

struct Result {
    int status = -1;    // exit status; -1 when it did not exit normally
    std::string output; // its standard output
};

// Runs `arguments` (program first) to its end, collecting standard output; nothing when it could
// not be started.
std::optional<Result> run(const std::vector<std::string>& arguments);
// Starts `arguments` without waiting for it; returns whether it started.
bool start(const std::vector<std::string>& arguments);

} // namespace ExternalProgram

} // namespace Desktop
