#pragma once

#include <cstdint>

// The export work that runs off the main thread (renders, encodings), known to the process so
// that quitting can end it first: a render stops at its next block, and the application's exit
// waits until every piece of work has let go of the engine, the screen and the main queue.
namespace VelmoraPro::ExportWork {

// Held by a piece of export work, on its own thread, for as long as it runs.
class Running {
public:
    Running();
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    uint64_t id_;
    const Running* outer_;
    friend bool isCancelled();
};

// Whether the work the calling thread runs has been asked to stop (never for a thread that runs
// none).
bool isCancelled();

// Whether some piece of export work runs now.
bool isAnyRunning();

// Asks every piece of work that runs now to stop and returns once none runs. Work started later is
// not affected. Main thread, at the application's exit.
void cancelAndWait();

} // namespace VelmoraPro::ExportWork
