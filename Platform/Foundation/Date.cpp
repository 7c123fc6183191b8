/*
 * Reads the wall clock, which can be set back, into a Date.
 */
#include "Foundation/Date.h"

#include <chrono>

namespace Foundation {

Date Date::now() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // Keeps the fraction: 1500 ms gives 1.5.
    return Date(std::chrono::duration<double>(sinceEpoch).count());
}

} // namespace Foundation
