#pragma once

#include "AVFoundation/AVAudioFile.h"

#include <cstdint>
#include <memory>

namespace AVFoundation {

// `file` as a stereo file when it has more than two channels, mixed down as FFmpeg's resampler
// mixes them: the centre and the surrounds at -3 dB into both sides, the LFE left out, scaled so
// that no side's sum can pass full scale. `channelMask` names the file's channels (FFmpeg's
// AV_CH_* bits, in the file's order), or is 0 for the usual order of its count. A file of one or
// two channels is given back as it is; nothing (with the error filled in) for channels that cannot
// be mixed down.
std::unique_ptr<AVAudioFile> mixedDownToStereo(std::unique_ptr<AVAudioFile> file, uint64_t channelMask,
                                               AVError* error);

} // namespace AVFoundation
