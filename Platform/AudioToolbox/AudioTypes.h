/*
 * Gathers the stream description with the format ids, flags, file types and status codes used
 * alongside it. All of these are plain 32-bit integers, so the compiler does not stop one kind
 * being passed for another. Some values also recur under several names, and a raw number can only
 * be read together with the field or call it came from.
 */
#pragma once

#include "AVFoundation/AVAudioFormat.h"
#include "AudioToolbox/AudioUnit/AudioBufferList.h"
#include "AudioToolbox/AudioUnit/AudioComponentDescription.h"

#include <cstdint>

namespace AudioToolbox {

using AudioFormatID = uint32_t;
using AudioFormatFlags = uint32_t;
using AudioFileTypeID = uint32_t;

// The layout of a stream of audio: PCM samples or packets of a compressed format.
struct AudioStreamBasicDescription {
    double mSampleRate = 0;
    AudioFormatID mFormatID = 0;
    // Read this together with mFormatID: the value 1 means float samples for PCM but 16-bit source
    // data for Apple Lossless.
    AudioFormatFlags mFormatFlags = 0;
    // Zero when packets vary in size, as AudioFormatGetProperty sets it for AAC, MP3 and Apple
    // Lossless.
    uint32_t mBytesPerPacket = 0;
    // 1 for PCM, where a packet is a single frame; a compressed packet holds more, such as 1024
    // for AAC.
    uint32_t mFramesPerPacket = 0;
    // Covers all channels when interleaved and one channel when not; zero when a frame has no byte
    // size of its own.
    uint32_t mBytesPerFrame = 0;
    uint32_t mChannelsPerFrame = 0;
    uint32_t mBitsPerChannel = 0;
    uint32_t mReserved = 0;
};

// Data formats.
using AVFoundation::kAudioFormatAppleLossless;
using AVFoundation::kAudioFormatLinearPCM;
using AVFoundation::kAudioFormatMPEG4AAC;
using AVFoundation::kAudioFormatMPEGLayer3;
inline constexpr AudioFormatID kAudioFormatULaw = fourCharCode("ulaw");
inline constexpr AudioFormatID kAudioFormatALaw = fourCharCode("alaw");
inline constexpr AudioFormatID kAudioFormatAppleIMA4 = fourCharCode("ima4");
// AudioFormatGetProperty has no case for this id or the two after it and answers
// kAudioFormatUnsupportedDataFormatError.
inline constexpr AudioFormatID kAudioFormatQDesign2 = fourCharCode("QDM2");
inline constexpr AudioFormatID kAudioFormatQUALCOMM = fourCharCode("Qclp");
// Has the same value as the file type kAudioFileAC3Type.
inline constexpr AudioFormatID kAudioFormatAC3 = fourCharCode("ac-3");

// Format flags.
inline constexpr AudioFormatFlags kAudioFormatFlagIsFloat = 1u << 0;
inline constexpr AudioFormatFlags kAudioFormatFlagIsBigEndian = 1u << 1;
// PCM with neither this flag nor the float flag holds unsigned integers.
inline constexpr AudioFormatFlags kAudioFormatFlagIsSignedInteger = 1u << 2;
inline constexpr AudioFormatFlags kAudioFormatFlagIsPacked = 1u << 3;
// Matters only for samples that do not fill their container: the bits then sit at its high end.
inline constexpr AudioFormatFlags kAudioFormatFlagIsAlignedHigh = 1u << 4;
// Each channel has its own buffer, so the byte counts per frame and per packet describe one
// channel.
inline constexpr AudioFormatFlags kAudioFormatFlagIsNonInterleaved = 1u << 5;
inline constexpr AudioFormatFlags kAudioFormatFlagIsNonMixable = 1u << 6;
// A nonzero way to say "no flags": AudioFormatGetProperty replaces a plain 0 with signed and
// packed, but leaves this value alone.
inline constexpr AudioFormatFlags kAudioFormatFlagsAreAllClear = 0x80000000u;
// The linear PCM names down to the non-mixable flag equal the general ones, so either set can be
// used in a test.
inline constexpr AudioFormatFlags kLinearPCMFormatFlagIsFloat = kAudioFormatFlagIsFloat;
inline constexpr AudioFormatFlags kLinearPCMFormatFlagIsBigEndian = kAudioFormatFlagIsBigEndian;
inline constexpr AudioFormatFlags kLinearPCMFormatFlagIsSignedInteger = kAudioFormatFlagIsSignedInteger;
inline constexpr AudioFormatFlags kLinearPCMFormatFlagIsPacked = kAudioFormatFlagIsPacked;
inline constexpr AudioFormatFlags kLinearPCMFormatFlagIsAlignedHigh = kAudioFormatFlagIsAlignedHigh;
inline constexpr AudioFormatFlags kLinearPCMFormatFlagIsNonInterleaved = kAudioFormatFlagIsNonInterleaved;
inline constexpr AudioFormatFlags kLinearPCMFormatFlagIsNonMixable = kAudioFormatFlagIsNonMixable;
// The number of fraction bits of a fixed-point sample sits in bits 7 to 12, read as (flags & mask)
// >> shift. For example, 24 fraction bits are stored as 24 << 7 = 3072.
inline constexpr AudioFormatFlags kLinearPCMFormatFlagsSampleFractionShift = 7;
inline constexpr AudioFormatFlags kLinearPCMFormatFlagsSampleFractionMask = 0x3Fu << 7;
inline constexpr AudioFormatFlags kLinearPCMFormatFlagsAreAllClear = kAudioFormatFlagsAreAllClear;
// These four are values to compare, not bits to combine: 3 means 24-bit source data, not 16-bit
// and 20-bit together.
inline constexpr AudioFormatFlags kAppleLosslessFormatFlag_16BitSourceData = 1;
inline constexpr AudioFormatFlags kAppleLosslessFormatFlag_20BitSourceData = 2;
inline constexpr AudioFormatFlags kAppleLosslessFormatFlag_24BitSourceData = 3;
inline constexpr AudioFormatFlags kAppleLosslessFormatFlag_32BitSourceData = 4;

// File types.
inline constexpr AudioFileTypeID kAudioFileWAVEType = fourCharCode("WAVE");
inline constexpr AudioFileTypeID kAudioFileAIFFType = fourCharCode("AIFF");
inline constexpr AudioFileTypeID kAudioFileAIFCType = fourCharCode("AIFC");
inline constexpr AudioFileTypeID kAudioFileNextType = fourCharCode("NeXT");
inline constexpr AudioFileTypeID kAudioFileSoundDesigner2Type = fourCharCode("Sd2f");
inline constexpr AudioFileTypeID kAudioFileCAFType = fourCharCode("caff");
inline constexpr AudioFileTypeID kAudioFileM4AType = fourCharCode("m4af");
inline constexpr AudioFileTypeID kAudioFileMPEG4Type = fourCharCode("mp4f");
inline constexpr AudioFileTypeID kAudioFileAAC_ADTSType = fourCharCode("adts");
inline constexpr AudioFileTypeID kAudioFileMP3Type = fourCharCode("MPG3");
inline constexpr AudioFileTypeID kAudioFileAC3Type = fourCharCode("ac-3");

// Status codes.
inline constexpr OSStatus kAudio_ParamError = -50;
inline constexpr OSStatus kAudioFileNotOpenError = -38;
// The characters are ASCII, so the cast to a signed status keeps the value and these codes are
// positive, unlike the numeric ones.
inline constexpr OSStatus kAudioFileUnspecifiedError = OSStatus(fourCharCode("wht?"));
inline constexpr OSStatus kAudioFileUnsupportedFileTypeError = OSStatus(fourCharCode("typ?"));
inline constexpr OSStatus kAudioFileUnsupportedDataFormatError = OSStatus(fourCharCode("fmt?"));
inline constexpr OSStatus kAudioFileInvalidFileError = OSStatus(fourCharCode("dta?"));
inline constexpr OSStatus kAudioFilePermissionsError = OSStatus(fourCharCode("prm?"));
// Equal to kAudioFileUnsupportedDataFormatError and kAudioConverterErr_FormatNotSupported, so a
// switch cannot have separate cases for them.
inline constexpr OSStatus kAudioFormatUnsupportedDataFormatError = OSStatus(fourCharCode("fmt?"));
inline constexpr OSStatus kAudioFormatUnsupportedPropertyError = OSStatus(fourCharCode("prop"));
inline constexpr OSStatus kAudioFormatBadPropertySizeError = OSStatus(fourCharCode("!siz"));
inline constexpr OSStatus kAudioConverterErr_FormatNotSupported = OSStatus(fourCharCode("fmt?"));
inline constexpr OSStatus kExtAudioFileError_InvalidProperty = -66561;
inline constexpr OSStatus kExtAudioFileError_InvalidDataFormat = -66565;

} // namespace AudioToolbox
