#pragma once

#include "Velmora_Pro/Export/ExportCancel.h"

#include <cstdint>
#include <memory>

// The export work that runs off the main thread (renders, encodings), known to the process so
// that quitting can end it first: a render stops at its next block, and the application's exit
// waits until every piece of work has let go of the engine, the screen and the main queue. The
// work of one export also stops when that export is cancelled.
namespace VelmoraPro::ExportWork {

// Held by a piece of export work, on its own thread, for as long as it runs.
class Running {
public:
    // `cancel`, when given, is the cancel of the export the work belongs to.
    explicit Running(std::shared_ptr<const ExportCancel> cancel = nullptr);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    uint64_t id_;
    const Running* outer_;
    std::shared_ptr<const ExportCancel> cancel_;
    friend bool isCancelled();
};

// Whether the work the calling thread runs has been asked to stop, by the exit or by its export's
// cancel (never for a thread that runs none).
bool isCancelled();

// Whether some piece of export work runs now.
bool isAnyRunning();

// Asks every piece of work that runs now to stop and returns once none runs. Work started later is
// not affected. Main thread, at the application's exit.
void cancelAndWait();

} // namespace VelmoraPro::ExportWork
