/*
 * Turns a request for a new audio file into an open writer. The dictionary overload fills in
 * defaults and picks a container, then hands over to the overload that takes a container, where
 * the limits are checked before a writer is opened. Both ways in therefore meet the same checks,
 * and a refusal sets the error and returns null.
 */
#include "AVFoundation/Files/AudioFileWriters.h"

#include "AVFoundation/Files/AudioStreamLimits.h"

#include <algorithm>
#include <cctype>

namespace AVFoundation {
namespace {

// Reads a setting as a number whichever numeric type it was stored as, a bool counting as 1 or 0.
// A missing key or a string gives nothing, so the caller's default applies.
std::optional<double> numberSetting(const AVAudioSettings& settings, const char* key) {
    const auto found = settings.find(key);
    if (found == settings.end())
        return std::nullopt;
    if (const auto* whole = std::get_if<int64_t>(&found->second))
        return double(*whole);
    if (const auto* real = std::get_if<double>(&found->second))
        return *real;
    if (const auto* flag = std::get_if<bool>(&found->second))
        return *flag ? 1.0 : 0.0;
    return std::nullopt;
}

std::string lowercased(std::string text) {
    // std::tolower is undefined for negative values other than EOF, so the lambda takes each byte
    // as unsigned.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

AVAudioFormat linearPCMFileFormat(const AudioFileWriteSettings& settings) {
    // Float is tested first, so isFloat must only be set with 32 bits. 24-bit samples have no
    // common format here and become otherFormat.
    const auto common = settings.isFloat          ? AVAudioCommonFormat::pcmFormatFloat32
                        : settings.bitDepth == 16 ? AVAudioCommonFormat::pcmFormatInt16
                        : settings.bitDepth == 32 ? AVAudioCommonFormat::pcmFormatInt32
                                                  : AVAudioCommonFormat::otherFormat;
    return AVAudioFormat{common, settings.sampleRate, settings.channelCount, true};
}

std::unique_ptr<AVAudioFile> openAudioFileWriter(const Foundation::URL& url, const AVAudioSettings& settings,
                                                 AVError* error) {
    AudioFileWriteSettings wanted;
    wanted.formatID = uint32_t(numberSetting(settings, AVFormatIDKey).value_or(kAudioFormatLinearPCM));
    wanted.sampleRate = numberSetting(settings, AVSampleRateKey).value_or(44100);
    wanted.channelCount = uint32_t(numberSetting(settings, AVNumberOfChannelsKey).value_or(2));
    wanted.bitDepth = uint32_t(numberSetting(settings, AVLinearPCMBitDepthKey).value_or(16));
    // A float request at another depth falls back to integers: float with 16 bits gives 16-bit
    // integer samples.
    wanted.isFloat = numberSetting(settings, AVLinearPCMIsFloatKey).value_or(0) != 0 && wanted.bitDepth == 32;
    wanted.bitRate = int64_t(numberSetting(settings, AVEncoderBitRateKey).value_or(0));

    const std::string extension = lowercased(url.pathExtension());
    // WAV is the fallback for an extension not matched below, or none. AAC is decided by the
    // format alone, so it goes into M4A whatever the file is called.
    AudioFileContainer container = AudioFileContainer::wave;
    if (wanted.formatID == kAudioFormatMPEG4AAC)
        container = AudioFileContainer::m4a;
    else if (extension == "caf")
        container = AudioFileContainer::caf;
    else if (extension == "aif" || extension == "aiff")
        container = AudioFileContainer::aiff;
    return openAudioFileWriter(url, wanted, container, error);
}

std::unique_ptr<AVAudioFile> openAudioFileWriter(const Foundation::URL& url,
                                                 const AudioFileWriteSettings& wanted,
                                                 AudioFileContainer container, AVError* error) {
    // Written as a range that must hold, so a NaN rate is refused as well.
    const bool rateServed =
        wanted.sampleRate >= double(minimumSampleRate) && wanted.sampleRate <= double(maximumSampleRate);
    if (!rateServed || wanted.channelCount < 1 || wanted.channelCount > 32) {
        setAVError(error, AVAudioFileErrorInvalidSettings,
                   "The sample rate or channel count cannot be written");
        return nullptr;
    }
    // Also stops other compressed formats from the dictionary overload, which reach this point
    // with a linear PCM container.
    const uint32_t expectedFormat =
        container == AudioFileContainer::m4a ? kAudioFormatMPEG4AAC : kAudioFormatLinearPCM;
    if (wanted.formatID != expectedFormat) {
        setAVError(error, AVAudioFileErrorUnsupportedFormat, "Only linear PCM and AAC files can be written");
        return nullptr;
    }
    // AAC leaves before the bit depth check, as its writer does not use that setting.
    if (container == AudioFileContainer::m4a)
        return openAACWriter(url, wanted, error);
    if (wanted.bitDepth != 16 && wanted.bitDepth != 24 && wanted.bitDepth != 32) {
        setAVError(error, AVAudioFileErrorInvalidSettings, "Linear PCM is written with 16, 24 or 32 bits");
        return nullptr;
    }
    if (container == AudioFileContainer::wave)
        return openWaveWriter(url, wanted, error);
    return openSndfileWriter(url, wanted, container == AudioFileContainer::caf, error);
}

} // namespace AVFoundation
