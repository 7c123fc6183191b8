#pragma once

#include "Foundation/URL.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace VelmoraPro {

// One export's cancel: asked for on the main thread (the Cancel of the export's overlay, or
// Escape), seen by each stage of the export wherever it runs, which then stops at its next step.
// It also knows the temporary files the export has made so far, so that an export cancelled, failed
// or cut short by the exit leaves none of them.
class ExportCancel {
public:
    ExportCancel();
    ~ExportCancel();
    ExportCancel(const ExportCancel&) = delete;
    ExportCancel& operator=(const ExportCancel&) = delete;

    void request() { requested_ = true; }
    bool requested() const { return requested_; }

    // A temporary file of the export (its render, the span cut from it); any thread.
    void addTemporaryFile(const Foundation::URL& file);
    // Removes every temporary file added; any thread.
    void removeTemporaryFiles();
    // The export is kept: its temporary files stay where they are (the screen after it may use
    // them) and are no longer this export's to remove.
    void keepTemporaryFiles();

    // Removes the temporary files of every export not kept yet. At the exit, once no export work
    // runs any more.
    static void removeEveryExportsTemporaryFiles();

private:
    std::atomic<bool> requested_{false};
    std::mutex mutex_;
    std::vector<Foundation::URL> temporaryFiles_;
};

} // namespace VelmoraPro
