#include "Velmora_Pro/Export/Mp3Encoding.h"

#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Foundation/UUID.h"
#include "OVBasePackage/Export/OVMP3Converter.h"
#include "Velmora_Pro/Export/ExportWork.h"

#include <filesystem>
#include <system_error>

namespace VelmoraPro {

namespace {

void removeIfPresent(const Foundation::URL& url) {
    auto& files = Foundation::FileManager::defaultManager();
    if (files.fileExists(url.path()))
        files.removeItem(url);
}

// Copies `from` beside `to` under a temporary name and renames it over `to`.
bool replaceItem(const Foundation::URL& from, const Foundation::URL& to) {
    auto& files = Foundation::FileManager::defaultManager();
    const auto staging = to.deletingLastPathComponent().appendingPathComponent(
        "." + to.lastPathComponent() + "." + Foundation::UUID().uuidString() + ".part");
    Foundation::Error error;
    if (!files.copyItem(from, staging, &error)) {
        Foundation::NSLog("Could not copy the MP3 to " + to.path() + ": " + error.localizedDescription);
        return false;
    }
    std::error_code renameError;
    std::filesystem::rename(staging.path(), to.path(), renameError);
    if (renameError) {
        Foundation::NSLog("Could not save the MP3 as " + to.path() + ": " + renameError.message());
        files.removeItem(staging);
        return false;
    }
    return true;
}

} // namespace

Mp3EncodingOutcome encodeMp3(const Mp3EncodingJob& job) {
    removeIfPresent(job.outputIntermediate);
    removeIfPresent(job.inputIntermediate);
    Foundation::FileManager::defaultManager().copyItem(job.render, job.inputIntermediate);
    if (!OVBasePackage::OVMP3Converter().convert(job.inputIntermediate, job.outputIntermediate,
                                                 job.sampleRate, job.channels, job.bitRate))
        return Mp3EncodingOutcome::encodingFailed;
    if (ExportWork::isCancelled()) {
        removeIfPresent(job.outputIntermediate);
        return Mp3EncodingOutcome::cancelled;
    }
    return replaceItem(job.outputIntermediate, job.result) ? Mp3EncodingOutcome::saved
                                                           : Mp3EncodingOutcome::savingFailed;
}

} // namespace VelmoraPro
