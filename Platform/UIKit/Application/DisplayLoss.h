#pragma once

#include <functional>
#include <string>

namespace UIKit::DisplayLoss {

// Watches the application's connection to its display. When it breaks (the X server ended, as
// when the desktop session ends), `end` runs on the main thread with one line that says so,
// before the window system's toolkit would end the process from inside its event loop; once it
// returns, the process ends at once with status 1 and runs no exit handlers, since threads that
// still run then (sound, a thread pool) may use anything those would destroy. Main thread, once,
// for the application's own event loop only (never for a screen embedded in a host).
void watch(std::function<void(const std::string& reason)> end);

} // namespace UIKit::DisplayLoss
