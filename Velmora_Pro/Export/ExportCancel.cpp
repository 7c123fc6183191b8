/*
 * Keeps a process-wide list of live cancels beside each one's own list of temporary files, so that
 * the exit can clean up for all of them. Where both locks are needed, the list's is taken before
 * the object's own.
 */
#include "Velmora_Pro/Export/ExportCancel.h"

#include <algorithm>
#include <filesystem>

namespace VelmoraPro {

namespace {

// Every export's cancel that exists, for the exit.
std::mutex everyCancelMutex;
std::vector<ExportCancel*> everyCancel;

} // namespace

ExportCancel::ExportCancel() {
    std::lock_guard lock(everyCancelMutex);
    everyCancel.push_back(this);
}

ExportCancel::~ExportCancel() {
    std::lock_guard lock(everyCancelMutex);
    std::erase(everyCancel, this);
}

void ExportCancel::addTemporaryFile(const Foundation::URL& file) {
    std::lock_guard lock(mutex_);
    temporaryFiles_.push_back(file);
}

void ExportCancel::removeTemporaryFiles() {
    std::lock_guard lock(mutex_);
    for (const auto& file : temporaryFiles_) {
        // With an error code the removal reports failure instead of throwing, so the loop reaches
        // the remaining files.
        std::error_code ignored;
        std::filesystem::remove(file.path(), ignored);
    }
    temporaryFiles_.clear();
}

void ExportCancel::keepTemporaryFiles() {
    std::lock_guard lock(mutex_);
    temporaryFiles_.clear();
}

void ExportCancel::removeEveryExportsTemporaryFiles() {
    std::lock_guard lock(everyCancelMutex);
    for (ExportCancel* cancel : everyCancel)
        cancel->removeTemporaryFiles();
}

} // namespace VelmoraPro
