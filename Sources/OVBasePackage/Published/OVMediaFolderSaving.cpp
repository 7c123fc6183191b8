#include "OVBasePackage/Published/OVMediaFolderSaving.h"

#include "Foundation/FileManager.h"
#include "Foundation/FileNameComponent.h"
#include "UIKit/FileDialogs.h"
#include "UIKit/UniformTypes.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace OVBasePackage {

namespace {

// The name as one visible component of the destination folder: a safe component without a
// leading dot.
std::string safeComponent(const std::string& name) {
    std::string safe = Foundation::safeFileNameComponent(name);
    safe.erase(0, safe.find_first_not_of('.'));
    return safe.empty() ? "Video" : safe;
}

// `name` in `folder`, or the first free "stem N.ext" (N from 2) when it is taken.
fs::path freeDestination(const fs::path& folder, const std::string& name) {
    const fs::path plain = folder / name;
    std::error_code ignored;
    if (!fs::exists(fs::symlink_status(plain, ignored)))
        return plain;
    const fs::path asPath(name);
    for (int n = 2;; ++n) {
        const fs::path numbered =
            folder / (asPath.stem().string() + " " + std::to_string(n) + asPath.extension().string());
        if (!fs::exists(fs::symlink_status(numbered, ignored)))
            return numbered;
    }
}

} // namespace

namespace OVMediaFolderSaving {

std::optional<Foundation::URL> saveCopy(const Foundation::URL& file, Foundation::Error* error) {
    auto& files = Foundation::FileManager::defaultManager();
    if (!file.isFileURL() || !files.fileExists(file.path())) {
        if (error)
            *error = {ENOENT, "The file \"" + file.lastPathComponent() + "\" does not exist."};
        return std::nullopt;
    }
    const bool picture = UIKit::fileConformsToType(file.path(), "public.image");
    const fs::path folder = picture ? UIKit::userPicturesFolder() : UIKit::userVideosFolder();
    if (!files.createDirectory(Foundation::URL::fileURL(folder.string(), true), true, error))
        return std::nullopt;
    const auto destination =
        Foundation::URL::fileURL(freeDestination(folder, safeComponent(file.lastPathComponent())).string());
    if (!files.copyItem(file, destination, error))
        return std::nullopt;
    return destination;
}

} // namespace OVMediaFolderSaving

} // namespace OVBasePackage
