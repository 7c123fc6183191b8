#include "Velmora_Pro/App/LaunchHousekeeping.h"

#include "Foundation/AppFolders.h"
#include "Foundation/LastResortTemporaryFolder.h"
#include "Foundation/Log.h"
#include "Foundation/TemporarySibling.h"
#include "OVBasePackage/Config/OVFileUtilities.h"
#include "OVBasePackage/Import/OVImportFolder.h"
#include "Velmora_Pro/MainScreen/WorkFolder.h"
#include "Velmora_Pro/VideoMaker/VideoMaker.h"

#include <filesystem>
#include <system_error>

namespace VelmoraPro::LaunchHousekeeping {

namespace fs = std::filesystem;
using OVBasePackage::OVFileUtilities;

namespace {

void removeLeftOvers(const fs::path& folder) {
    if (!Foundation::isUsable(folder))
        return;
    if (const int removed = Foundation::removeLeftOverTemporarySiblings(folder))
        Foundation::NSLog("Removed " + std::to_string(removed) +
                          " unfinished file(s) of an earlier run from " + folder.string());
}

} // namespace

void tidyFolders() {
    OVFileUtilities::clearTempFolder();
    if (const int removed = Foundation::removeLeftOverTemporaryFolders())
        Foundation::NSLog("Removed " + std::to_string(removed) +
                          " temporary folder(s) of earlier runs from the system's temporary folder");
    OVFileUtilities::clearCacheImportFolder();
    OVFileUtilities::clearFolder(OVBasePackage::OVImportFolder::location());
    removeLeftOvers(Foundation::applicationSettingsFolder());
    removeLeftOvers(Foundation::appFolder(Foundation::AppFolder::workFolder));
    WorkFolder::dropCopiedIn(); // the copy of a file an earlier run was loading when it ended
    const auto documents = Foundation::documentsFolder();
    removeLeftOvers(documents);
    if (Foundation::isUsable(documents)) {
        std::error_code ignored;
        if (fs::remove(documents / VideoMaker::kSilentVideoName, ignored))
            Foundation::NSLog("Removed the silent video of an unfinished video export");
    }
}

std::vector<std::string> folderProblems() {
    std::vector<std::string> problems;
    if (!Foundation::isUsable(Foundation::applicationSettingsFolder()))
        problems.emplace_back("Settings cannot be saved: they last until the application quits.");
    if (!Foundation::isUsable(Foundation::temporaryFolder()))
        problems.emplace_back("Nothing can be exported: there is no private folder for temporary files.");
    if (!Foundation::isUsable(Foundation::appFolder(Foundation::AppFolder::importCache)) ||
        !Foundation::isUsable(Foundation::appFolder(Foundation::AppFolder::workFolder)))
        problems.emplace_back("Files cannot be opened: the cache folder cannot be used.");
    if (!Foundation::isUsable(Foundation::documentsFolder()))
        problems.emplace_back(
            "Exports cannot be kept: the application's folder in Documents cannot be used.");
    return problems;
}

} // namespace VelmoraPro::LaunchHousekeeping
