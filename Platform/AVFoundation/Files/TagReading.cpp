#include "AVFoundation/AVMetadataItem.h"

#include "AVFoundation/Files/DeclaredSizes.h"
#include "AVFoundation/Files/FFmpegAudioReader.h"
#include "AVFoundation/Files/SndfileAudioReader.h"

#include <filesystem>

namespace AVFoundation {

// The same roads as reading the file's audio: libsndfile for the containers it knows, FFmpeg for
// the rest, each after the file's declared sizes are checked.
std::vector<AVMetadataItem> commonMetadataOfFile(const Foundation::URL& url) {
    std::error_code error;
    if (!url.isFileURL() || !std::filesystem::is_regular_file(url.path(), error))
        return {};
    const auto bytes = FileBytes::open(url.path());
    if (!bytes || bytes->size() == 0)
        return {};
    const ContainerSignature signature = identifyContainer(*bytes);
    if (isSndfileContainer(signature.container)) {
        if (declaredSizeProblem(*bytes, signature))
            return {};
        if (auto tags = readSndfileTags(url))
            return *tags;
    }
    return readFFmpegTags(url, *bytes, signature);
}

} // namespace AVFoundation
