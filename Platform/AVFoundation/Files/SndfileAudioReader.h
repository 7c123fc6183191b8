#pragma once

#include "AVFoundation/AVAudioFile.h"

namespace AVFoundation {

// Reads the uncompressed and losslessly packed containers (WAV, AIFF, CAF, FLAC, W64, RF64)
// through libsndfile. `open` answers nothing without touching `error` when the file is none of
// these, so another reader can try it.
std::unique_ptr<AVAudioFile> openSndfileReader(const Foundation::URL& url, AVError* error, bool* recognised);

} // namespace AVFoundation
