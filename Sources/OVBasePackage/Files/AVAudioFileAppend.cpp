/*
 * Joins two audio files by streaming one and then the other through a fixed-size buffer into a
 * hidden temporary file, which is renamed once both copies and the close have succeeded. appendIt
 * reopens both inputs by URL, so the read positions of the objects passed in play no part.
 * Failures come back as a null result with the optional error filled in, and a partly written file
 * is removed on the way out.
 */
#include "OVBasePackage/Files/AVAudioFileAppend.h"

#include "Foundation/AppFolders.h"
#include "Foundation/FileNameComponent.h"
#include "Foundation/Log.h"
#include "Foundation/UUID.h"

#include <filesystem>
#include <system_error>

namespace OVBasePackage {

using namespace AVFoundation;

namespace {

// Bounds the memory used whatever the file length: 150000 frames go through as 65536, 65536 and
// 18928 when reads fill the buffer.
constexpr AVAudioFrameCount blockFrames = 65536;

Foundation::Error appendError(const std::string& domain, const std::string& reason) {
    const std::string text = "AVAudioFile append process Error: " + reason;
    return Foundation::Error{0, text, domain, text};
}

bool fail(Foundation::Error* error, Foundation::Error failure) {
    if (error)
        *error = std::move(failure);
    return false;
}

// Reads `source` from its start to its end into `destination`. A read that fails or ends short
// gives `readFailed`; a write that fails gives `writeError`.
bool copyAudio(AVAudioFile& source, AVAudioFile& destination, bool& readFailed, AVError& writeError) {
    AVAudioPCMBuffer buffer(source.processingFormat(), blockFrames);
    AVAudioFramePosition copied = 0;
    for (;;) {
        if (!source.read(buffer)) {
            readFailed = true;
            return false;
        }
        if (buffer.frameLength() == 0)
            break;
        if (!destination.write(buffer, &writeError))
            return false;
        copied += buffer.frameLength();
    }
    // An empty read ends the loop wherever it comes, so the frames copied are checked against the
    // source's length. A failed write leaves readFailed false, which is how the caller tells the
    // two failures apart.
    readFailed = copied != source.length();
    return !readFailed;
}

} // namespace

std::unique_ptr<AVAudioFile> appendIt(const AVAudioFile& first, const AVAudioFile& second,
                                      const std::string& name, Foundation::Error* error) {
    auto head = AVAudioFile::forReading(first.url());
    auto tail = AVAudioFile::forReading(second.url());
    const auto unreadable = [&] {
        Foundation::NSLog("AppendIt: failed to read buffers");
        return fail(error, appendError("Missing source or destination", "Missing source or append buffer"));
    };
    if (!head || !tail) {
        unreadable();
        return nullptr;
    }
    // copyAudio passes frames on without converting them, so both inputs must share one processing
    // format.
    if (head->processingFormat() != tail->processingFormat()) {
        Foundation::NSLog(
            "ERROR AVAudioFile.append: Couldn't match source file format with appended file format");
        fail(error, appendError("GNAudioFile ASync Process Unknown Error",
                                "Couldn't match source file format with appended file format"));
        return nullptr;
    }

    std::string component = Foundation::safeFileNameComponent(name);
    if (component.empty())
        component = Foundation::UUID().uuidString();
    const std::string folder = Foundation::NSTemporaryDirectory();
    const auto url = Foundation::URL::fileURL(folder + component + ".caf");
    // Lying in the target's folder lets the final rename move the finished file without copying
    // it; the random name keeps two calls off each other's partial file.
    const auto partial = Foundation::URL::fileURL(folder + "." + Foundation::UUID().uuidString() + ".caf");
    const auto cannotWrite = [&](const std::string& description) {
        std::error_code ignored;
        std::filesystem::remove(partial.path(), ignored);
        Foundation::NSLog("ERROR AVAudioFile: cannot writeFromBuffer Error: " + description);
        return fail(error, Foundation::Error{0, description, "AVAudioFile", {}});
    };

    AVError writeError;
    auto output =
        AVAudioFile::forWriting(partial, losslessLinearPCMSettings(first.fileFormat()), &writeError);
    if (!output) {
        cannotWrite(writeError.message);
        return nullptr;
    }
    bool readFailed = false;
    // The second file is copied only if the first went through, and close is part of the chain
    // because its failure counts as a failed write.
    const bool copied = copyAudio(*head, *output, readFailed, writeError) &&
                        copyAudio(*tail, *output, readFailed, writeError) && output->close(&writeError);
    output.reset();
    if (!copied) {
        if (readFailed) {
            std::error_code ignored;
            std::filesystem::remove(partial.path(), ignored);
            unreadable();
        } else {
            cannotWrite(writeError.message);
        }
        return nullptr;
    }
    std::error_code renamed;
    // Replaces a file already present under that name.
    std::filesystem::rename(partial.path(), url.path(), renamed);
    if (renamed) {
        cannotWrite("The file could not be put in place: " + renamed.message());
        return nullptr;
    }
    // If reopening fails the result is null, but the finished file stays in place.
    AVError openError;
    auto appended = AVAudioFile::forReading(url, &openError);
    if (!appended)
        fail(error, foundationError(openError));
    return appended;
}

} // namespace OVBasePackage
