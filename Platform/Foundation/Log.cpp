/*
 * Each line goes, under one mutex, to the installed sink or else to standard error, so lines from
 * different threads do not mix. A sink runs with that mutex held, so it must not log or replace
 * the sink itself.
 */
#include "Foundation/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Foundation {

namespace {
std::mutex logMutex;
std::function<void(const std::string&)>& sinkSlot() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
} // namespace

void NSLog(std::string_view line) {
    std::string text(line);
    std::lock_guard lock(logMutex);
    if (auto& sink = sinkSlot()) {
        sink(text);
        return;
    }
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

std::string stringWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures: "%d" with 42 gives 2. A pass uses up its va_list, hence the
    // copy.
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    if (size > 0) {
        result.resize(static_cast<size_t>(size));
        std::vsnprintf(result.data(), result.size() + 1, format, args);
    }
    va_end(args);
    return result;
}

void setLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(logMutex);
    sinkSlot() = std::move(sink);
}

} // namespace Foundation
