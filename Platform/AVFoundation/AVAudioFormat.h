#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace AVFoundation {

enum class AVAudioCommonFormat {
    pcmFormatFloat32,
    pcmFormatFloat64,
    pcmFormatInt16,
    pcmFormatInt32,
    otherFormat
};

// A stream format: sample rate, channel count and the sample layout of a PCM buffer or a file.
struct AVAudioFormat {
    AVAudioCommonFormat commonFormat = AVAudioCommonFormat::pcmFormatFloat32;
    double sampleRate = 44100;
    uint32_t channelCount = 2;
    bool interleaved = false;

    static AVAudioFormat standard(double sampleRate, uint32_t channels) {
        return AVAudioFormat{AVAudioCommonFormat::pcmFormatFloat32, sampleRate, channels, false};
    }
    bool operator==(const AVAudioFormat&) const = default;
};

// Keys of the settings dictionary a file is created with.
inline constexpr const char* AVFormatIDKey = "AVFormatIDKey";                   // kAudioFormat* value (int)
inline constexpr const char* AVSampleRateKey = "AVSampleRateKey";               // double
inline constexpr const char* AVNumberOfChannelsKey = "AVNumberOfChannelsKey";   // int
inline constexpr const char* AVLinearPCMBitDepthKey = "AVLinearPCMBitDepthKey"; // int: 16, 24, 32
inline constexpr const char* AVLinearPCMIsFloatKey = "AVLinearPCMIsFloatKey";   // bool
inline constexpr const char* AVLinearPCMIsNonInterleaved = "AVLinearPCMIsNonInterleaved"; // bool
inline constexpr const char* AVEncoderBitRateKey = "AVEncoderBitRateKey";                 // int, bit/s
inline constexpr const char* AVEncoderAudioQualityKey = "AVEncoderAudioQualityKey";       // int

// Audio format identifiers (four-character codes).
inline constexpr uint32_t kAudioFormatLinearPCM = 0x6C70636D;     // 'lpcm'
inline constexpr uint32_t kAudioFormatMPEG4AAC = 0x61616320;      // 'aac '
inline constexpr uint32_t kAudioFormatMPEGLayer3 = 0x2E6D7033;    // '.mp3'
inline constexpr uint32_t kAudioFormatAppleLossless = 0x616C6163; // 'alac'

using AVSettingValue = std::variant<bool, int64_t, double, std::string>;
using AVAudioSettings = std::map<std::string, AVSettingValue>;

} // namespace AVFoundation
