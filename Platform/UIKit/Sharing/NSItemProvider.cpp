/*
 * Checks a file URL against a requested type and delivers it through a completion. The check reads
 * the path alone through fileConformsToType, while loading also requires that the file exists.
 */
#include "UIKit/Sharing/NSItemProvider.h"

#include "Foundation/DispatchQueue.h"
#include "UIKit/Sharing/UniformTypes.h"

#include <filesystem>

namespace UIKit {

bool NSItemProvider::hasItemConformingToTypeIdentifier(const std::string& typeIdentifier) const {
    return fileURL_.isFileURL() && fileConformsToType(fileURL_.path(), typeIdentifier);
}

void NSItemProvider::loadFileRepresentation(
    const std::string& typeIdentifier,
    std::function<void(std::optional<Foundation::URL>, std::string)> completion) const {
    std::optional<Foundation::URL> url;
    std::string error;
    // With an error code, a failed lookup counts as a missing file instead of throwing.
    std::error_code ec;
    if (!fileURL_.isFileURL() || !std::filesystem::exists(fileURL_.path(), ec))
        error = "The file does not exist.";
    else if (!hasItemConformingToTypeIdentifier(typeIdentifier))
        error = "The item is not of type " + typeIdentifier + ".";
    else
        url = fileURL_;
    // Success and failure both arrive through the queue, and the block owns copies, so it does not
    // depend on the provider still being alive.
    Foundation::DispatchQueue::main().async(
        [completion = std::move(completion), url, error] { completion(url, error); });
}

} // namespace UIKit
