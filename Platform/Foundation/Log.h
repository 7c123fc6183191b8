#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Foundation {

// Console logging: one plain line per call, on standard error, with no levels.
void NSLog(std::string_view line);
// printf-style formatting into a std::string.
std::string stringWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests capture lines through a sink; nullptr restores standard error.
void setLogSink(std::function<void(const std::string&)> sink);

} // namespace Foundation
