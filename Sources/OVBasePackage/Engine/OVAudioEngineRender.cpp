/*
 * Renders the loaded file offline into the temporary folder while an export session keeps other
 * callers off the transport. The player is stopped, the pre-gain lowered if asked for, the player
 * rewound, and the graph rendered into a file whose settings follow the chosen format. The file is
 * then closed and opened again for reading.
 */
#include "OVBasePackage/Engine/OVAudioEngine.h"

#include "OVBasePackage/Engine/ExportSession.h"

#include "AVFoundation/AudioSettingsDescription.h"
#include "Foundation/AppFolders.h"
#include "Foundation/Log.h"

using Foundation::NSLog;

namespace OVBasePackage {

std::unique_ptr<AVFoundation::AVAudioFile>
OVAudioEngine::generateAudioOutput(const OVExportConfiguration& configuration, const std::string& name,
                                   double extraDuration) {
    using namespace AVFoundation;
    NSLog("Start generating output");
    // Declared before the duck's restorer and so destroyed after it: the gains are back before the
    // hold ends.
    ExportSession session(*this);
    if (!session.holds())
        return nullptr;
    session.stop();
    // Read before the duck, since these are the values put back afterwards.
    const float leftGain = preGainBooster ? preGainBooster->leftGain() : 1.0f;
    const float rightGain = preGainBooster ? preGainBooster->rightGain() : 1.0f;
    const bool duck = configuration.duck3DB && preGainBooster;
    if (duck) {
        // Both sides are scaled alike, which keeps their balance: gains of 1.0 and 0.5 become 0.81
        // and 0.405.
        preGainBooster->setLeftGain(leftGain * 0.81f);
        preGainBooster->setRightGain(rightGain * 0.81f);
    }
    // The duck is undone on every way out, a failed render included.
    struct RestoreDuck {
        OVAudioEngine& engine;
        bool duck;
        float left, right;
        ~RestoreDuck() {
            if (!duck)
                return;
            engine.preGainBooster->setLeftGain(left);
            engine.preGainBooster->setRightGain(right);
        }
    } restoreDuck{*this, duck, leftGain, rightGain};
    session.rewind();

    const double rate = activeSampleRate();
    AVAudioSettings settings;
    std::string extension = "wav";
    switch (configuration.audioFormat) {
    case OVExportAudioFormat::m4a:
        extension = "m4a";
        settings = {{AVFormatIDKey, int64_t(kAudioFormatMPEG4AAC)},
                    {AVSampleRateKey, rate},
                    {AVNumberOfChannelsKey, int64_t(2)},
                    {AVEncoderAudioQualityKey, int64_t(96)}};
        break;
    case OVExportAudioFormat::wav:
        settings = {{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                    {AVSampleRateKey, rate},
                    {AVLinearPCMBitDepthKey, int64_t(16)},
                    {AVNumberOfChannelsKey, int64_t(2)}};
        break;
    // No MP3 is encoded here: this case writes 32-bit float PCM and keeps the "wav" extension.
    case OVExportAudioFormat::mp3:
        settings = {{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                    {AVSampleRateKey, rate},
                    {AVLinearPCMBitDepthKey, int64_t(32)},
                    {AVLinearPCMIsFloatKey, true},
                    {AVNumberOfChannelsKey, int64_t(2)}};
        break;
    }
    const auto url = Foundation::URL::fileURL(Foundation::NSTemporaryDirectory() + name + "." + extension);
    NSLog("Settings for the generated audio file: " + describe(settings));
    auto file = AVAudioFile::forWriting(url, settings);
    if (!file)
        return nullptr;
    NSLog("Start render for file: " + std::to_string(double(file->length()) / rate));
    // The extra time lets sound continue past the music: 180 s with 2.5 s extra renders 182.5 s.
    const double renderDuration = duration() + extraDuration;
    try {
        session.renderToFile(*file, 4096, renderDuration,
                             [](double fraction) { NSLog("Render progress: " + std::to_string(fraction)); });
    } catch (const AudioGraph::AudioGraphError&) {
        return nullptr;
    }
    NSLog("Render complete");
    // Closing comes before reopening, so the reader meets a finished file. The result is kept
    // because the writer is released before it is tested.
    const bool closed = file->close();
    file.reset();
    session.rewind();
    engine->stop();
    if (!closed)
        return nullptr;
    return AVAudioFile::forReading(url);
}

} // namespace OVBasePackage
