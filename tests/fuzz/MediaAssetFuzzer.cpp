// Opens its input as the media layer opens a movie or sound it is given: the bytes become a file
// (in memory, named through /proc, so nothing is left behind), which is opened as an asset. Its
// tracks, duration, sizes and transforms are read, each track's first second is inserted into a
// composition, and the composition's sound and first pictures are read as an export reads them.
// A damaged file must be refused or read quickly, with bounded memory.

#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVComposition.h"
#include "AVFoundation/Media/CompositionAudio.h"
#include "AVFoundation/Media/CompositionVideo.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

int movie = -1;
std::string moviePath;

bool replaceContents(const uint8_t* data, size_t size) {
    if (ftruncate(movie, 0) != 0)
        return false;
    for (size_t done = 0; done < size;) {
        const ssize_t written = pwrite(movie, data + done, size - done, off_t(done));
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
}

// What an export does first with the composition: a little of its sound, and its first pictures
// at a small frame size.
void readComposition(const AVFoundation::AVMutableComposition& composition) {
    using namespace AVFoundation;
    CompositionAudio audio(composition.tracksWithMediaType(AVMediaType::audio), nullptr);
    if (audio.hasAudio()) {
        std::vector<std::vector<float>> samples(size_t(audio.channelCount()), std::vector<float>(2048));
        std::vector<float*> channels;
        for (auto& channel : samples)
            channels.push_back(channel.data());
        audio.render(channels, 2048, nullptr);
    }
    for (const auto& track : composition.tracksWithMediaType(AVMediaType::video)) {
        CompositionVideo video(*track, 64, 48);
        bool changed = false;
        for (double seconds : {0.0, 0.5})
            if (!video.frameAt(seconds, changed, nullptr))
                break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    movie = memfd_create("movie", MFD_CLOEXEC);
    if (movie < 0)
        std::abort();
    moviePath = "/proc/self/fd/" + std::to_string(movie);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!replaceContents(data, size))
        std::abort();
    using namespace AVFoundation;
    const auto asset = AVURLAsset::URLAssetWithURL(Foundation::URL::fileURL(moviePath));
    if (!asset->isReadable())
        return 0;
    const CMTime duration = asset->duration();
    auto composition = AVMutableComposition::composition();
    for (const auto& track : asset->tracks()) {
        track->preferredTransform().apply(track->naturalSize());
        auto into = composition->addMutableTrack(track->mediaType());
        if (!into)
            break;
        const CMTime second = CMTimeMinimum(CMTime::make(1, 1), duration);
        into->insertTimeRange(CMTimeRange::make(CMTime::zero(), second), *track, CMTime::zero(), nullptr);
    }
    readComposition(*composition);
    return 0;
}
