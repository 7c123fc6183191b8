/*
 * Copies an existing local file into the user's Pictures or Videos folder, chosen by the file's
 * type, under a cleaned name that is still free. A failed step returns nothing.
 */
#include "OVBasePackage/Published/OVMediaFolderSaving.h"

#include "Foundation/FileManager.h"
#include "Foundation/FileNameComponent.h"
#include "Foundation/FreeFileName.h"
#include "UIKit/Pickers/FileDialogs.h"
#include "UIKit/Sharing/UniformTypes.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace OVBasePackage {

namespace {

// The name as one visible component of the destination folder: a safe component without a
// leading dot.
std::string safeComponent(const std::string& name) {
    std::string safe = Foundation::safeFileNameComponent(name);
    // Leading dots would hide the file. If the name is nothing but dots, the search gives npos,
    // erase empties the string and "Video" is used instead.
    safe.erase(0, safe.find_first_not_of('.'));
    return safe.empty() ? "Video" : safe;
}

} // namespace

namespace OVMediaFolderSaving {

std::optional<Foundation::URL> saveCopy(const Foundation::URL& file, Foundation::Error* error) {
    auto& files = Foundation::FileManager::defaultManager();
    // The caller may pass no error object, so it is tested before being filled.
    if (!file.isFileURL() || !files.fileExists(file.path())) {
        if (error)
            *error = {ENOENT, "The file \"" + file.lastPathComponent() + "\" does not exist."};
        return std::nullopt;
    }
    const bool picture = UIKit::fileConformsToType(file.path(), "public.image");
    const fs::path folderPath = picture ? UIKit::userPicturesFolder() : UIKit::userVideosFolder();
    const auto folder = Foundation::URL::fileURL(folderPath.string(), true);
    // The media folder may not exist yet, so it is made before the copy.
    if (!files.createDirectory(folder, true, error))
        return std::nullopt;
    return Foundation::copyUnderFreeName(file, folder, safeComponent(file.lastPathComponent()), error);
}

} // namespace OVMediaFolderSaving

} // namespace OVBasePackage
