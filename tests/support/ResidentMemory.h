#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include <unistd.h>

namespace TestSupport {

// The process's resident size in bytes, as the system counts it.
inline std::int64_t residentMemory() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * std::int64_t(sysconf(_SC_PAGESIZE));
}

// The largest resident size the process has had since the last reset, in bytes.
inline std::int64_t peakResidentMemory() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

// Makes the peak the present resident size, so that peakResidentMemory() measures what follows.
inline void resetPeakResidentMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace TestSupport
