#pragma once

#include "AVFoundation/AVAudioFile.h"

namespace AVFoundation {

// What a settings dictionary asks a new file to be, with the defaults filled in.
struct AudioFileWriteSettings {
    uint32_t formatID = kAudioFormatLinearPCM;
    double sampleRate = 44100;
    uint32_t channelCount = 2;
    uint32_t bitDepth = 16;
    bool isFloat = false; // only 32-bit samples are written as floats
    int64_t bitRate = 0;  // compressed formats: bit/s, 0 for the format's default
};

// Picks the writer the settings and the file's extension call for: WAV, CAF or AIFF linear PCM,
// or AAC in an M4A file.
std::unique_ptr<AVAudioFile> openAudioFileWriter(const Foundation::URL& url, const AVAudioSettings& settings,
                                                 AVError* error);

std::unique_ptr<AVAudioFile> openWaveWriter(const Foundation::URL& url, const AudioFileWriteSettings& settings,
                                            AVError* error);
// CAF and AIFF, through libsndfile.
std::unique_ptr<AVAudioFile> openSndfileWriter(const Foundation::URL& url, const AudioFileWriteSettings& settings,
                                               bool caf, AVError* error);
std::unique_ptr<AVAudioFile> openAACWriter(const Foundation::URL& url, const AudioFileWriteSettings& settings,
                                           AVError* error);

} // namespace AVFoundation
