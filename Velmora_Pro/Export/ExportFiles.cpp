/*
 * Turns an export request and its source file into the settings, names and places the export works
 * with, keeping no state between calls. The format picked in configuration() decides the rest: the
 * render's extension, its codec and its logged depth all follow from it and have to agree. An MP3
 * goes through a linear PCM render first, so it shares the WAV's extension but not its settings.
 */
#include "Velmora_Pro/Export/ExportFiles.h"

#include "Foundation/AppFolders.h"
#include "Foundation/FileManager.h"
#include "Foundation/FileNameComponent.h"

using namespace OVBasePackage;

namespace VelmoraPro::ExportFiles {

using namespace AVFoundation;

std::string renderBaseName(const std::optional<Foundation::URL>& source) {
    if (!source)
        return fallbackBaseName;
    // A file URL's path is already decoded: its name is taken as it stands.
    const auto safe = Foundation::safeFileNameComponent(source->deletingPathExtension().lastPathComponent());
    // Without this check a name reduced to nothing would come out as the bare suffix.
    if (safe.empty())
        return fallbackBaseName;
    // A source called take.aif, when the reduction leaves its name alone, gives take_Velmora, and
    // renderURL() then makes take_Velmora.wav or take_Velmora.m4a of it.
    return safe + nameSuffix;
}

OVExportConfiguration configuration(const ExportRequest& request) {
    OVExportConfiguration configuration;
    configuration.mode = OVExportMode::audio;
    switch (request.type) {
    case ExportType::wav:
        configuration.audioFormat = OVExportAudioFormat::wav;
        break;
    case ExportType::mp3:
        configuration.audioFormat = OVExportAudioFormat::mp3;
        break;
    case ExportType::m4a:
    case ExportType::reel:
    // A reel or video has its sound rendered exactly as an M4A is; finishExport() then hands that
    // file on to the video's own steps.
    case ExportType::video:
        configuration.audioFormat = OVExportAudioFormat::m4a;
        break;
    }
    configuration.audioSampleRate = request.sampleRate;
    configuration.audioChannels = request.channels;
    // The other types keep the record's default depth: the AAC settings have no depth and the MP3
    // settings write their own.
    if (request.type == ExportType::wav)
        configuration.audioBitDepth = request.wavType == WAVType::highres ? 24 : 16;
    return configuration;
}

std::string renderExtension(OVExportAudioFormat format) {
    // MP3 falls under "wav" here because renderSettings() gives it linear PCM, so a new format
    // needs a matching case in both functions.
    return format == OVExportAudioFormat::m4a ? "m4a" : "wav";
}

Foundation::URL renderURL(const std::string& baseName, OVExportAudioFormat format) {
    return Foundation::URL::fileURL(Foundation::NSTemporaryDirectory() + baseName + "." +
                                    renderExtension(format));
}

AVAudioSettings renderSettings(const OVExportConfiguration& configuration) {
    const double rate = double(configuration.audioSampleRate);
    const int64_t channels = configuration.audioChannels;
    switch (configuration.audioFormat) {
    case OVExportAudioFormat::m4a:
        return {{AVFormatIDKey, int64_t(kAudioFormatMPEG4AAC)},
                {AVSampleRateKey, rate},
                {AVNumberOfChannelsKey, channels},
                {AVEncoderAudioQualityKey, int64_t(96)}};
    case OVExportAudioFormat::wav:
        return {{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                {AVSampleRateKey, rate},
                {AVNumberOfChannelsKey, channels},
                {AVLinearPCMBitDepthKey, configuration.audioBitDepth},
                {AVLinearPCMIsFloatKey, false}};
    case OVExportAudioFormat::mp3:
        // Floating point samples keep values above full scale and are not rounded to a
        // whole-number depth before they are encoded.
        return {{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                {AVSampleRateKey, rate},
                {AVNumberOfChannelsKey, channels},
                {AVLinearPCMBitDepthKey, int64_t(32)},
                {AVLinearPCMIsFloatKey, true}};
    }
    return {};
}

// Has to follow the depth in renderSettings(), since the MP3 case there does not read
// audioBitDepth.
int64_t loggedBitDepth(const OVExportConfiguration& configuration) {
    return configuration.audioFormat == OVExportAudioFormat::mp3 ? 32 : configuration.audioBitDepth;
}

Foundation::URL mp3OutputIntermediate() {
    return Foundation::URL::fileURL(Foundation::NSTemporaryDirectory())
        .appendingPathComponent("tmp_conversion_output")
        .appendingPathExtension("mp3");
}

Foundation::URL trimmedOutput() {
    return Foundation::URL::fileURL(Foundation::NSTemporaryDirectory() + "trimmedOutput.m4a");
}

std::optional<Foundation::URL> mp3Result(const Foundation::URL& render) {
    const auto documents = Foundation::FileManager::defaultManager().urlForDirectory(
        Foundation::SearchPathDirectory::documentDirectory);
    if (!documents)
        return std::nullopt;
    // The render's name is already decoded and safe; it is not decoded a second time.
    return documents->appendingPathComponent(render.deletingPathExtension().lastPathComponent())
        .appendingPathExtension("mp3");
}

} // namespace VelmoraPro::ExportFiles
