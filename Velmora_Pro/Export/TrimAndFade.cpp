/*
 * Cuts a span out of an audio file into a new M4A and shapes its edges with volume ramps.
 * trimAndFade() places the span at time zero of a one-track composition, so the ramps are timed
 * from the span's start, not the file's, and an export session renders both together. Early
 * failures and the session's own result all go through deliver(), so the caller hears back from a
 * later main-queue task, not from inside the call.
 */
#include "Velmora_Pro/Export/TrimAndFade.h"

#include "AVFoundation/AVAssetExportSession.h"
#include "AVFoundation/AVAudioMix.h"
#include "AVFoundation/AVComposition.h"
#include "AVFoundation/AVFileTypes.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "Velmora_Pro/Export/RenderEnding.h"

#include <cmath>

namespace VelmoraPro {

using namespace AVFoundation;
using Foundation::NSLog;

namespace {

// Times are rounded to 1/60000 of a second; the 10 ms end fade is 600 units.
constexpr int32_t timescale = 60000;
constexpr double fullFade = 1.0;
constexpr double shortSpan = 2.0;

std::string seconds(CMTime time) {
    return std::to_string(time.seconds());
}

void deliver(TrimCompletion completion, bool success, std::optional<Foundation::URL> url,
             std::optional<Foundation::Error> error) {
    Foundation::DispatchQueue::main().async(
        [completion = std::move(completion), success, url, error] { completion(success, url, error); });
}

} // namespace

// Two fades in a span of up to 2 s each get half of it less 10 ms, so they cannot overlap: 1.5 s
// gives 0.74 s each, with 20 ms at full level between. At 0.02 s or less the result is 0 and the
// caller sets neither fade. A single fade keeps the full second whatever the span.
double fadeLength(bool fadeIn, bool fadeOut, double duration) {
    double length = fullFade;
    if (fadeIn && fadeOut && duration <= shortSpan)
        length = duration * 0.5 - 0.01;
    return length > 0 ? length : 0;
}

void trimAndFade(const Foundation::URL& input, const Foundation::URL& output, bool fadeIn, bool fadeOut,
                 double startTime, double duration, TrimCompletion completion) {
    const CMTime start = CMTime::fromSeconds(startTime, timescale);
    const CMTime length = CMTime::fromSeconds(duration, timescale);

    auto asset = AVURLAsset::URLAssetWithURL(input);
    auto composition = AVMutableComposition::composition();
    auto track = composition->addMutableTrack(AVMediaType::audio, kCMPersistentTrackID_Invalid);
    const auto sources = asset->tracksWithMediaType(AVMediaType::audio);
    if (sources.empty())
        return deliver(std::move(completion), false, std::nullopt, std::nullopt);
    if (track) {
        AVError error;
        if (!track->insertTimeRange(CMTimeRange::make(start, length), *sources.front(), CMTime::zero(),
                                    &error))
            return deliver(std::move(completion), false, std::nullopt, Foundation::Error{0, error.message});
    }
    auto session = AVAssetExportSession::exportSession(composition, AVAssetExportPresetAppleM4A);
    if (!session)
        return deliver(std::move(completion), false, std::nullopt, std::nullopt);
    session->setOutputURL(output);

    auto parameters = AVMutableAudioMixInputParameters::audioMixInputParameters();
    const auto tracks = composition->tracksWithMediaType(AVMediaType::audio);
    // The mix parameters act on the track whose ID they carry, here the composition's, not the
    // source file's.
    if (!tracks.empty())
        parameters->trackID = tracks.front()->trackID();
    // A span that does not fade out still ends on nothing, over its last milliseconds, from the
    // level a fade-in has reached there.
    const double endStart = duration - endFadeTime;
    // A span of 10 ms or less has no room for the short fade and goes without it.
    const bool endsWithShortFade = !fadeOut && endStart > 0;
    double endFrom = 1.0;
    if (fadeIn || fadeOut) {
        NSLog("Duration: " + seconds(length));
        NSLog("Start: " + seconds(start));
        const double fade = fadeLength(fadeIn, fadeOut, duration);
        if (fade > 0) {
            const CMTime fadeTime = CMTime::fromSeconds(fade, timescale);
            if (fadeIn) {
                const CMTimeRange range = CMTimeRange::make(CMTime::zero(), fadeTime);
                // A fade-in that would still be rising when the end fade begins is cut there, so
                // the two ramps do not overlap. For a 0.5 s span the fade is 1 s and endStart
                // 0.49, so the level climbs to 0.49 and the end fade starts from that, without a
                // jump.
                if (endsWithShortFade && fade > endStart) {
                    endFrom = endStart / fade;
                    parameters->setVolumeRamp(
                        0.0f, float(endFrom),
                        CMTimeRange::make(CMTime::zero(), CMTime::fromSeconds(endStart, timescale)));
                } else {
                    parameters->setVolumeRamp(0.0f, 1.0f, range);
                }
                NSLog("FadeIn: " + seconds(range.start) + " " + seconds(range.end()));
            }
            if (fadeOut) {
                // Placed to reach zero just as the span ends: for 5 s it runs from 4 s to 5 s.
                const CMTimeRange range =
                    CMTimeRange::make(CMTime::fromSeconds(duration - fade, timescale), fadeTime);
                parameters->setVolumeRamp(1.0f, 0.0f, range);
                NSLog("FadeOut: " + seconds(range.start) + " " + seconds(range.end()));
            }
        }
    }
    if (endsWithShortFade)
        parameters->setVolumeRamp(float(endFrom), 0.0f,
                                  CMTimeRange::make(CMTime::fromSeconds(endStart, timescale),
                                                    CMTime::fromSeconds(endFadeTime, timescale)));
    auto mix = AVMutableAudioMix::audioMix();
    mix->inputParameters = {parameters};
    session->setAudioMix(mix);
    session->setOutputFileType(AVFileTypeAppleM4A);
    session->setShouldOptimizeForNetworkUse(true);
    // The handler holds the session, which keeps it alive until the export ends and lets its
    // status be read. It is mutable so that the completion can be moved out, which happens on just
    // one of the two paths.
    session->exportAsynchronously([session, output, completion = std::move(completion)]() mutable {
        if (session->status() == AVAssetExportSessionStatus::completed)
            return deliver(std::move(completion), true, output, std::nullopt);
        std::optional<Foundation::Error> error;
        if (auto failure = session->error())
            error = Foundation::Error{0, failure->message};
        deliver(std::move(completion), false, std::nullopt, error);
    });
}

} // namespace VelmoraPro
