#pragma once

#include "AVFoundation/AVAudioFile.h"
#include "AVFoundation/AVMetadataItem.h"
#include "AVFoundation/Files/ContainerSignature.h"

namespace AVFoundation {

// The containers libsndfile reads here, by signature: WAV (and RF64), Wave64, AIFF, CAF, FLAC.
bool isSndfileContainer(AudioContainer container);

// Reads those containers through libsndfile, for a file of `fileSize` bytes whose declared sizes
// have been checked. Answers nothing without touching `error` when libsndfile does not take the
// file (or cannot tell its length), so another reader can try it.
std::unique_ptr<AVAudioFile> openSndfileReader(const Foundation::URL& url, uint64_t fileSize, AVError* error,
                                               bool* recognised);

// The title and artist tags of a file of those containers; nothing when libsndfile does not take it.
std::optional<std::vector<AVMetadataItem>> readSndfileTags(const Foundation::URL& url);

} // namespace AVFoundation
