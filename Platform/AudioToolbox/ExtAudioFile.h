#pragma once

#include "AudioToolbox/AudioTypes.h"
#include "Foundation/URL.h"

namespace AudioToolbox {

// An audio file read or written in a client PCM format of the caller's choosing. Reading opens
// any file AVAudioFile reads; writing makes WAV, AIFF or CAF linear PCM, or AAC in an M4A file.
// The client format is linear PCM (16-bit signed integer or 32-bit float, interleaved or not)
// at the file's own rate and channel count; other client formats answer
// kAudioConverterErr_FormatNotSupported. Non-interleaved client data uses one buffer per
// channel, up to AudioBufferList::kMaxBuffers channels.
struct OpaqueExtAudioFile;
using ExtAudioFileRef = OpaqueExtAudioFile*;
using ExtAudioFilePropertyID = uint32_t;

inline constexpr ExtAudioFilePropertyID kExtAudioFileProperty_ClientDataFormat = fourCharCode("cfmt");
inline constexpr uint32_t kAudioFileFlags_EraseFile = 1;

OSStatus ExtAudioFileOpenURL(const Foundation::URL& url, ExtAudioFileRef* outFile);
// Creates `url` of `fileType` holding `format`. The channel layout is not supported (pass
// nullptr); an existing file is replaced only with kAudioFileFlags_EraseFile.
OSStatus ExtAudioFileCreateWithURL(const Foundation::URL& url, AudioFileTypeID fileType,
                                   const AudioStreamBasicDescription* format, const void* channelLayout,
                                   uint32_t flags, ExtAudioFileRef* outFile);
OSStatus ExtAudioFileSetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property, uint32_t dataSize,
                                 const void* data);
// Reads up to *ioNumberFrames frames in the client format; *ioNumberFrames becomes the frames
// read, 0 at the end of the file.
OSStatus ExtAudioFileRead(ExtAudioFileRef file, uint32_t* ioNumberFrames, AudioBufferList* ioData);
OSStatus ExtAudioFileWrite(ExtAudioFileRef file, uint32_t numberFrames, const AudioBufferList* ioData);
// Finishes a written file and releases the reference; the status tells whether finishing worked.
OSStatus ExtAudioFileDispose(ExtAudioFileRef file);

} // namespace AudioToolbox
