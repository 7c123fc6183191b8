#include "Velmora_Pro/Export/KeptExport.h"

#include "Foundation/FileManager.h"
#include "Foundation/FreeFileName.h"

namespace VelmoraPro {

std::optional<Foundation::URL> keepInDocuments(const Foundation::URL& file, const std::string& name,
                                               Foundation::Error* error) {
    const auto documents = Foundation::FileManager::defaultManager().urlForDirectory(
        Foundation::SearchPathDirectory::documentDirectory, error);
    if (!documents)
        return std::nullopt;
    return Foundation::moveUnderFreeName(file, *documents, name, error);
}

} // namespace VelmoraPro
