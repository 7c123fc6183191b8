#pragma once

#include "Foundation/URL.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace VelmoraPro {

// One export's cancel: asked for on the main thread (the Cancel of the export's overlay, or
// Escape), seen by each stage of the export wherever it runs, which then stops at its next step.
// It also knows the temporary files the export has made so far, so that a cancelled export leaves
// none of them.
class ExportCancel {
public:
    void request() { requested_ = true; }
    bool requested() const { return requested_; }

    // A temporary file of the export (its render, the span cut from it); any thread.
    void addTemporaryFile(const Foundation::URL& file);
    // Removes every temporary file added; any thread.
    void removeTemporaryFiles();

private:
    std::atomic<bool> requested_{false};
    std::mutex mutex_;
    std::vector<Foundation::URL> temporaryFiles_;
};

} // namespace VelmoraPro
