#pragma once

#include "AVFoundation/AVAudioFile.h"

namespace AVFoundation {

// Decodes any audio stream FFmpeg understands (MP3, AAC/M4A, ALAC, Ogg Vorbis and Opus, ...).
// The length counts the frames the container declares, without encoder priming or padding.
std::unique_ptr<AVAudioFile> openFFmpegReader(const Foundation::URL& url, AVError* error);

} // namespace AVFoundation
