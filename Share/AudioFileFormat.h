#pragma once

#include "AudioToolbox/AudioTypes.h"

#include <optional>
#include <string>

namespace Share {

// The container format of an audio file, told from its first bytes the way an audio file reader
// recognises it: WAVE, AIFF, AIFC, CAF, NeXT, MPEG-4 (m4af, mp4f, 3gpp, 3gp2), MPEG audio layers
// 1 to 3, AAC in ADTS, AC-3 and AMR. Nothing for a file that cannot be read or is none of these.
std::optional<AudioToolbox::AudioFileTypeID> audioFileFormat(const std::string& path);

inline constexpr AudioToolbox::AudioFileTypeID kAudioFileMPEGLayer1Type = AudioToolbox::fourCharCode("MPG1");
inline constexpr AudioToolbox::AudioFileTypeID kAudioFileMPEGLayer2Type = AudioToolbox::fourCharCode("MPG2");
inline constexpr AudioToolbox::AudioFileTypeID kAudioFile3GPType = AudioToolbox::fourCharCode("3gpp");
inline constexpr AudioToolbox::AudioFileTypeID kAudioFile3GP2Type = AudioToolbox::fourCharCode("3gp2");
inline constexpr AudioToolbox::AudioFileTypeID kAudioFileAMRType = AudioToolbox::fourCharCode("amrf");

} // namespace Share
