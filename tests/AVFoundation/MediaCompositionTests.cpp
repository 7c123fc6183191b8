/*
 * Checks cutting, mixing and exporting of media on real files, which each test makes in its own
 * scratch folder. Audio goes from a generated WAV through an asset and a composition track into an
 * export session; exportAndWait runs the session to its end, and the result is judged with
 * ffprobe, by its raw bytes and by decoding it again. The failure tests hand the same classes
 * input that must be refused, and look at the error code as well as at what is left in the track
 * or the folder. Picture conversion is tried on CompositionVideo directly, without an export.
 */
#include "AVFoundation/AVAssetExportSession.h"
#include "AVFoundation/AVComposition.h"
#include "AVFoundation/Media/CompositionVideo.h"
#include "Foundation/DispatchQueue.h"

#include "MediaTestFiles.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace AVFoundation;
using MediaTestFiles::number;
using MediaTestFiles::probe;

namespace {

Foundation::URL fileURL(const std::filesystem::path& path) {
    return Foundation::URL::fileURL(path.string());
}

// Exports `asset` with the preset into `output` and waits for the end; the handler's call count.
int exportAndWait(AVAssetExportSession& session, const std::filesystem::path& output,
                  const std::string& type) {
    session.setOutputURL(fileURL(output));
    session.setOutputFileType(type);
    // The handler adds to this local by reference, so the wait below must not end before the
    // handler has run, or it would write to a variable that is gone. It is atomic because the
    // handler may run on another thread. A count, unlike a flag, tells a handler called twice from
    // one called once.
    std::atomic<int> calls{0};
    session.exportAsynchronously([&] { ++calls; });
    Foundation::DispatchQueue::waitForBackgroundWork();
    return calls;
}

class MediaComposition : public testing::Test {
protected:
    // Members are destroyed in reverse order, so the scratch folder goes while the runtime still
    // stands.
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
};

// The amplitude of the test tone at `t` s of the source: rising, so that every window of the
// output tells which part of the source it came from.
double sourceAmplitude(double t) {
    // 0.2 at the start and 0.8 at 4 s, the end of the tone made with it, so the samples stay
    // within ±1. The span cut out below, 0.75 s to 2.75 s, rises from 0.3125 to 0.6125.
    return 0.2 + 0.15 * t;
}

TEST_F(MediaComposition, TrimmedAndFadedM4AHoldsTheSpanWithLinearRamps) {
    const auto source = scratch / "source.wav";
    ASSERT_TRUE(MediaTestFiles::writeTone(source, 4.0, sourceAmplitude));
    const double start = 0.75, length = 2.0, fadeIn = 0.6, fadeOut = 0.6;

    auto asset = AVURLAsset::URLAssetWithURL(fileURL(source));
    auto composition = AVMutableComposition::composition();
    auto track = composition->addMutableTrack(AVMediaType::audio);
    AVError error;
    // At 60000 ticks a second the times used here are whole numbers of ticks (0.75 s is 45000, 0.6
    // s is 36000), so rounding cannot move an edge of the span or of a ramp.
    ASSERT_TRUE(track->insertTimeRange(
        CMTimeRange::make(CMTime::fromSeconds(start, 60000), CMTime::fromSeconds(length, 60000)),
        *asset->tracksWithMediaType(AVMediaType::audio).front(), CMTime::zero(), &error))
        << error.message;
    auto parameters = AVMutableAudioMixInputParameters::audioMixInputParameters();
    // The ramps are tied to the track by its ID in the composition, not in the source. Their times
    // are composition times too: the fade-in starts at zero although the sound there comes from
    // 0.75 s of the source.
    parameters->trackID = track->trackID();
    parameters->setVolumeRamp(0, 1, CMTimeRange::make(CMTime::zero(), CMTime::fromSeconds(fadeIn, 60000)));
    parameters->setVolumeRamp(
        1, 0,
        CMTimeRange::make(CMTime::fromSeconds(length - fadeOut, 60000), CMTime::fromSeconds(fadeOut, 60000)));
    auto mix = AVMutableAudioMix::audioMix();
    mix->inputParameters = {parameters};

    auto session = AVAssetExportSession::exportSession(composition, AVAssetExportPresetAppleM4A);
    ASSERT_TRUE(session);
    session->setAudioMix(mix);
    session->setShouldOptimizeForNetworkUse(true);
    const auto output = scratch / "trimmed.m4a";
    ASSERT_EQ(exportAndWait(*session, output, AVFileTypeAppleM4A), 1);
    ASSERT_EQ(session->status(), AVAssetExportSessionStatus::completed)
        << session->error().value_or(AVError{}).message;
    EXPECT_FLOAT_EQ(session->progress(), 1.0f);

    // The container: AAC-LC in an M4A file whose index comes before its media.
    EXPECT_EQ(probe(output, "a:0", "stream=codec_name,profile")["profile"], "LC");
    // A brand is four characters long, so the space belongs to it.
    EXPECT_EQ(probe(output, "", "format_tags=major_brand")["TAG:major_brand"], "M4A ");
    std::ifstream in(output, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(bytes.find("moov"), std::string::npos);
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));

    // The span, exactly, and its level window by window against the source and the ramps.
    auto decoded = readWholeFile(fileURL(output));
    ASSERT_TRUE(decoded);
    // 88200 frames. AAC-LC codes sound in blocks of 1024 frames, of which this is no whole
    // multiple, so the encoder's padding must not show up in the decoded length.
    ASSERT_EQ(decoded->frameLength(), AVAudioFrameCount(length * 44100));
    // The volume expected at output time t: 0.5 at 0.3 s, halfway up the fade-in, 1 at 1 s, and
    // 0.5 again at 1.7 s, where 0.3 s of the 0.6 s fade-out are left.
    auto gain = [&](double t) {
        return t < fadeIn ? t / fadeIn : t >= length - fadeOut ? (length - t) / fadeOut : 1.0;
    };
    // A tenth of a second, 100 whole periods of the 1 kHz tone, which makes 20 windows. Comparing
    // the level of a window rather than its samples leaves room for what a lossy codec changes in
    // the waveform.
    const size_t window = 4410;
    for (size_t from = 0; from + window <= decoded->frameLength(); from += window) {
        double measured = 0, expected = 0;
        for (size_t i = from; i < from + window; ++i) {
            const double t = double(i) / 44100;
            const double v = decoded->channelData(0)[i];
            measured += v * v;
            // Output time 0 is source time `start`, while the gain counts from the output's own
            // start. At t = 1 s the source is at 1.75 s: amplitude 0.4625, gain 1, a level of
            // about 0.327.
            const double e = gain(t) * sourceAmplitude(t + start) * std::sin(2 * M_PI * 1000 * (t + start));
            expected += e * e;
        }
        // Tight enough to notice a wrong span: between the fades, a cut 0.1 s off changes the
        // amplitude by 0.015 and so the level by about 0.0106.
        EXPECT_NEAR(std::sqrt(measured / window), std::sqrt(expected / window), 0.006)
            << "window at " << double(from) / 44100 << " s";
    }
}

TEST_F(MediaComposition, InsertionReportsWhatItCannotInsertAndLeavesTheTrackAsItWas) {
    const auto source = scratch / "source.wav";
    ASSERT_TRUE(MediaTestFiles::writeTone(source, 1.0, [](double) { return 0.5; }));
    // Only the track is held here, not its asset, so the insertions have to work from the track
    // alone.
    auto audio =
        AVURLAsset::URLAssetWithURL(fileURL(source))->tracksWithMediaType(AVMediaType::audio).front();
    auto composition = AVMutableComposition::composition();
    auto video = composition->addMutableTrack(AVMediaType::video);
    auto track = composition->addMutableTrack(AVMediaType::audio);
    EXPECT_NE(video->trackID(), track->trackID());

    // 600 ticks a second hold every time used below exactly (0.35 s is 210), so the times can be
    // compared for equality.
    const auto s = [](double seconds) { return CMTime::fromSeconds(seconds, 600); };
    struct Case {
        const char* name;
        AVMutableCompositionTrack* target;
        // Start and duration. The source lasts 1 s, so a range starting at 1.5 s has nothing in it
        // and is refused, unlike one that starts inside and reaches too far.
        CMTimeRange range;
        CMTime at;
        int code;
    } cases[] = {
        {"audio into a video track", video.get(), {s(0), s(0.5)}, s(0), AVErrorIncompatibleTrack},
        {"an empty range", track.get(), {s(0), s(0)}, s(0), AVErrorInvalidTimeRange},
        {"a range past the source's end", track.get(), {s(1.5), s(0.5)}, s(0), AVErrorInvalidTimeRange},
        {"a negative start", track.get(), {s(-0.5), s(0.5)}, s(0), AVErrorInvalidTimeRange},
        {"an invalid time", track.get(), {s(0), s(0.5)}, CMTime::invalid(), AVErrorInvalidTimeRange},
    };
    // The cases share their two tracks, so each check for no segments also makes sure that the
    // next case, and the insertions after the loop, begin with an empty track. The error is new
    // each time, so that no code is carried over from the case before.
    for (const auto& c : cases) {
        AVError error;
        EXPECT_FALSE(c.target->insertTimeRange(c.range, *audio, c.at, &error)) << c.name;
        EXPECT_EQ(error.code, c.code) << c.name;
        EXPECT_FALSE(error.message.empty()) << c.name;
        EXPECT_TRUE(c.target->segments().empty()) << c.name;
    }

    // A range reaching past the end is cut there; an insertion in the middle moves the rest on.
    ASSERT_TRUE(track->insertTimeRange({s(0.5), s(2)}, *audio, s(0)));
    // 0.5 s to 2.5 s was asked for, and the source ends at 1 s.
    EXPECT_EQ(track->timeRange().duration, s(0.5));
    ASSERT_TRUE(track->insertTimeRange({s(0), s(0.25)}, *audio, s(0.1)));
    // The first segment is split at 0.1 s. The track now holds source 0.5–0.6 at 0–0.1, the new
    // source 0–0.25 at 0.1–0.35, and the remaining source 0.6–1.0 at 0.35–0.75.
    const auto segments = track->segments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[1].target.start, s(0.1));
    EXPECT_EQ(segments[1].source.start, s(0));
    EXPECT_EQ(segments[2].target.start, s(0.35));
    EXPECT_EQ(segments[2].source.start, s(0.6));
    EXPECT_EQ(composition->duration(), s(0.75));
}

TEST_F(MediaComposition, ExportsThatCannotBeMadeFailOnceAndLeaveNoFile) {
    const auto source = scratch / "source.wav";
    ASSERT_TRUE(MediaTestFiles::writeTone(source, 1.0, [](double) { return 0.5; }));
    // The temporary stream closes the file at the end of the statement, so the text is on disk
    // before an export looks at the path.
    std::ofstream(scratch / "taken.m4a") << "a user's file";
    struct Case {
        const char* name;
        std::filesystem::path output;
        std::string type;
        bool cancel;
        AVAssetExportSessionStatus status;
        int code;
    } cases[] = {
        {"a missing folder", scratch / "missing" / "out.m4a", AVFileTypeAppleM4A, false,
         AVAssetExportSessionStatus::failed, AVErrorWriteFailed},
        {"a type the preset cannot make", scratch / "out.m4v", AVFileTypeAppleM4V, false,
         AVAssetExportSessionStatus::failed, AVErrorInvalidOutput},
        {"an existing file", scratch / "taken.m4a", AVFileTypeAppleM4A, false,
         AVAssetExportSessionStatus::failed, AVErrorInvalidOutput},
        {"a cancelled export", scratch / "cancelled.m4a", AVFileTypeAppleM4A, true,
         AVAssetExportSessionStatus::cancelled, AVErrorExportCancelled},
    };
    for (const auto& c : cases) {
        auto session = AVAssetExportSession::exportSession(AVURLAsset::URLAssetWithURL(fileURL(source)),
                                                           AVAssetExportPresetAppleM4A);
        ASSERT_TRUE(session);
        // Cancelled before it is started: the start that follows must still call the handler once,
        // and end as cancelled rather than failed.
        if (c.cancel)
            session->cancelExport();
        EXPECT_EQ(exportAndWait(*session, c.output, c.type), 1) << c.name;
        EXPECT_EQ(session->status(), c.status) << c.name;
        ASSERT_TRUE(session->error()) << c.name;
        EXPECT_EQ(session->error()->code, c.code) << c.name << ": " << session->error()->message;
        // This one was there before the export, so its content is checked after the loop instead.
        if (c.output.filename() != "taken.m4a") {
            EXPECT_FALSE(std::filesystem::exists(c.output)) << c.name;
        }
    }
    std::ifstream taken(scratch / "taken.m4a");
    std::string kept;
    std::getline(taken, kept);
    EXPECT_EQ(kept, "a user's file");
    // A half-written export must not stay behind under a temporary name either, which the check of
    // the output path alone would miss.
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
        EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
}

TEST_F(MediaComposition, AnUnreadableFileIsAnAssetWithoutTracksThatSaysWhy) {
    std::ofstream(scratch / "noise.m4a") << "not a movie at all, only words";
    for (const auto& path : {scratch / "noise.m4a", scratch / "absent.m4a"}) {
        // A file that cannot be read still gives an asset, which keeps the error; the refusal
        // comes when a session is asked for, as a null pointer.
        auto asset = AVURLAsset::URLAssetWithURL(fileURL(path));
        EXPECT_FALSE(asset->isReadable()) << path;
        ASSERT_TRUE(asset->loadError()) << path;
        EXPECT_EQ(asset->loadError()->code, AVErrorFileUnreadable);
        EXPECT_EQ(AVAssetExportSession::exportSession(asset, AVAssetExportPresetAppleM4A), nullptr);
    }
}

} // namespace

// The scaler writes whole runs of pixels, which at some widths reach past the end of a picture's
// last row (56 bytes for a 2-pixel-wide one): pictures are converted into frames of any width
// with nothing of the heap overwritten, as many times as a movie has frames.
TEST_F(MediaComposition, PicturesOfAnyWidthAreConvertedWithinTheirFrames) {
    // Both sides are even because yuv420p stores colour at half the width and height, which x264
    // does not take for odd sizes.
    for (const auto& [width, height] :
         {std::pair{24, 32}, std::pair{26, 34}, std::pair{2, 2}, std::pair{1080, 16}}) {
        const auto movie = scratch / ("source-" + std::to_string(width) + ".mp4");
        ASSERT_EQ(TestSupport::runCommand(
                      "ffmpeg -v error -y -f lavfi -i testsrc2=size=" + std::to_string(width) + "x" +
                      std::to_string(height) + ":rate=30:duration=0.5 -c:v libx264 -pix_fmt yuv420p -f mp4 " +
                      TestSupport::shellQuoted(movie))
                      .status,
                  0);
        const auto asset = AVURLAsset::URLAssetWithURL(fileURL(movie));
        const auto tracks = asset->tracksWithMediaType(AVMediaType::video);
        ASSERT_EQ(tracks.size(), 1u) << width;
        // Each round builds a new CompositionVideo and reads about 15 pictures, some 300 for each
        // size. Writing past a buffer need not fail at once; allocating and freeing again and
        // again gives the damage a chance to show.
        for (int round = 0; round < 20; ++round) {
            CompositionVideo video(*tracks.front(), width, height);
            bool changed = false;
            for (double t = 0; t < 0.5; t += 1.0 / 30)
                ASSERT_TRUE(video.frameAt(t, changed, nullptr)) << width;
        }
    }
}
