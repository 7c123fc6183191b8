#pragma once

#include "AudioToolbox/ExtAudioFile.h"

#include <optional>
#include <string>

namespace OVBasePackage {

// What one conversion hands to its conversion path.
struct ConverterSettings {
    AudioToolbox::AudioStreamBasicDescription clientFormat;
    AudioToolbox::AudioStreamBasicDescription outputFormat;
    int32_t outputBitRate = 0;
    AudioToolbox::ExtAudioFileRef inputFile = nullptr;
    std::string inputPath;
    std::string outputPath;
    AudioToolbox::ExtAudioFileRef outputFile = nullptr;
};

// Converts one audio file into another format: MP3 through the LAME encoder, every other format
// through extended audio files. Zero properties take their defaults (see validateInput).
class Wavcaster {
public:
    std::optional<std::string> inputFile;
    std::optional<std::string> outputFile;
    int32_t outputSampleRate = 0;     // Hz; default 44100
    int32_t outputNumberChannels = 0; // default 2
    uint32_t outputBitDepth = 0;      // linear PCM output; default 16
    int32_t outputBitRate = 0;        // MP3, kbit/s; default 320
    uint32_t outputFormatID = 0;      // default 'lpcm'
    uint32_t outputFileType = 0;      // default 'caff'

    bool convert();

    // Fills in the defaults and answers whether the file type can hold the data format.
    bool validateInput(ConverterSettings& settings);
    static std::string descriptionForAudioFormat(const AudioToolbox::AudioStreamBasicDescription& format);
    static std::string descriptionForStandardFlags(uint32_t flags);

    // The input must be a WAVE file of 2-channel 32-bit float samples at the client rate.
    bool convertFromWavToMp3(ConverterSettings& settings);
    bool startConvert(ConverterSettings& settings);

    // True for a zero status; otherwise reports the failed operation on standard error.
    bool checkStatus(AudioToolbox::OSStatus status, const char* operation);
};

} // namespace OVBasePackage
