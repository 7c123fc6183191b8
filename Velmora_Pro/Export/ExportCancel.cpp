#include "Velmora_Pro/Export/ExportCancel.h"

#include <filesystem>

namespace VelmoraPro {

void ExportCancel::addTemporaryFile(const Foundation::URL& file) {
    std::lock_guard lock(mutex_);
    temporaryFiles_.push_back(file);
}

void ExportCancel::removeTemporaryFiles() {
    std::lock_guard lock(mutex_);
    for (const auto& file : temporaryFiles_) {
        std::error_code ignored;
        std::filesystem::remove(file.path(), ignored);
    }
    temporaryFiles_.clear();
}

} // namespace VelmoraPro
