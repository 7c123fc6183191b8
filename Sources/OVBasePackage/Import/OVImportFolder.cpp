#include "OVBasePackage/Import/OVImportFolder.h"

#include "Foundation/AppFolders.h"
#include "Foundation/FileManager.h"
#include "Foundation/FileNameComponent.h"
#include "Foundation/Log.h"
#include "Foundation/UUID.h"

#include <filesystem>

namespace OVBasePackage::OVImportFolder {
namespace {

namespace fs = std::filesystem;

constexpr const char* fallbackBaseName = "import";

bool fail(Foundation::Error* error, const std::error_code& code, const std::string& what) {
    if (error)
        *error = {code.value(), what + ": " + code.message()};
    return false;
}

} // namespace

Foundation::URL location() {
    const auto folder = Foundation::appFolder(Foundation::AppFolder::importFolder);
    if (!Foundation::isUsable(folder))
        Foundation::NSLog("Failed to create import folder: " + folder.string());
    return Foundation::URL::fileURL(folder.string(), true);
}

std::string convertedFileName(const std::string& songName) {
    const auto base = Foundation::safeFileNameComponent(songName);
    return (base.empty() ? std::string(fallbackBaseName) : base) + ".m4a";
}

std::optional<Foundation::URL> copyIn(const Foundation::URL& source, Foundation::Error* error) {
    std::error_code code;
    if (!source.isFileURL() || !fs::is_regular_file(source.path(), code)) {
        fail(error, std::make_error_code(std::errc::invalid_argument),
             "\"" + source.lastPathComponent() + "\" is not a file that can be copied");
        return std::nullopt;
    }
    const auto destination = location().appendingPathComponent(source.lastPathComponent());
    // Picked from the folder itself: removing or replacing the destination first would lose it.
    if (fs::equivalent(source.path(), destination.path(), code))
        return destination;
    const auto temporary = temporaryLocation(destination);
    std::error_code copying;
    fs::copy_file(source.path(), temporary.path(), fs::copy_options::overwrite_existing, copying);
    if (copying) {
        std::error_code ignored;
        fs::remove(temporary.path(), ignored);
        fail(error, copying, "The file \"" + source.lastPathComponent() + "\" could not be copied");
        return std::nullopt;
    }
    if (!moveIntoPlace(temporary, destination, error))
        return std::nullopt;
    return destination;
}

Foundation::URL temporaryLocation(const Foundation::URL& destination) {
    return destination.deletingLastPathComponent().appendingPathComponent(
        "." + Foundation::UUID().uuidString() + ".importing");
}

bool moveIntoPlace(const Foundation::URL& temporary, const Foundation::URL& destination,
                   Foundation::Error* error) {
    std::error_code code;
    fs::rename(temporary.path(), destination.path(), code);
    if (!code)
        return true;
    std::error_code ignored;
    fs::remove(temporary.path(), ignored);
    return fail(error, code,
                "The file \"" + destination.lastPathComponent() + "\" could not be put in place");
}

} // namespace OVBasePackage::OVImportFolder
