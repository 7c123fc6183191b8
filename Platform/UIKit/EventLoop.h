#pragma once

namespace UIKit {

// The application's event loop: the window system's events and the main run loop's tasks
// (main-queue work, timers, animation completions), all on the main thread.
namespace EventLoop {
// Creates the application object of the window system if there is none yet.
void prepare();
// Runs until quit(); returns the exit code.
int run();
void quit(int exitCode = 0);
} // namespace EventLoop

} // namespace UIKit
