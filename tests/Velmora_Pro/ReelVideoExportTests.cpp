/*
 * Checks the way from an audio file to what the user receives: a trimmed and faded span, a video,
 * or audio handed to OSKEL. The trim tests write a sine of known level and compare the output with
 * a calculated gain curve. The flow tests start from the fixture's main screen, let the render and
 * the steps after it run to their end, then look at files, log, pasteboard and presented
 * controllers. Work passes between background queues and the main queue, so the helpers take turns
 * waiting for background work and advancing time.
 */
#include "ReelExportFixture.h"

#include "AVFoundation/AVAudioFile.h"
#include "AVFoundation/AVPlayer.h"
#include "Foundation/AppFolders.h"
#include "Foundation/DispatchQueue.h"
#include "OVBasePackage/Published/OVVideoPublishedViewController.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Controllers/AVPlayerViewController.h"
#include "UIKit/Sharing/DesktopClipboard.h"
#include "UIKit/Sharing/UIPasteboard.h"
#include "Velmora_Pro/App/AppDelegate.h"
#include "Velmora_Pro/Export/ExportFiles.h"
#include "Velmora_Pro/Export/ExportFlow.h"
#include "Velmora_Pro/Export/OskelExport.h"
#include "Velmora_Pro/Export/RenderEnding.h"
#include "Velmora_Pro/Export/TrimAndFade.h"
#include "Velmora_Pro/Export/VideoExport.h"
#include "Velmora_Pro/VideoMaker/VideoMaker.h"
#include "support/FolderNames.h"
#include "support/SchemeHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

using namespace VelmoraPro;
using TestSupport::namesIn;
namespace fs = std::filesystem;

namespace {

constexpr double rate = 44100;
// A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354; the level checks scale this by
// the gain.
constexpr double amplitude = 0.5;

// A stereo 1 kHz sine of constant amplitude.
Foundation::URL writeSine(const fs::path& path, double seconds) {
    using namespace AVFoundation;
    const AVAudioSettings settings{{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                                   {AVSampleRateKey, rate},
                                   {AVNumberOfChannelsKey, int64_t(2)},
                                   {AVLinearPCMBitDepthKey, int64_t(32)},
                                   {AVLinearPCMIsFloatKey, true}};
    const auto url = Foundation::URL::fileURL(path.string());
    auto file = AVAudioFile::forWriting(url, settings);
    const auto frames = AVAudioFrameCount(std::llround(seconds * rate));
    AVAudioPCMBuffer buffer(file->processingFormat(), frames);
    for (AVAudioFrameCount n = 0; n < frames; ++n)
        buffer.channelData(0)[n] = buffer.channelData(1)[n] =
            float(amplitude * std::sin(2 * M_PI * 1000 * n / rate));
    buffer.setFrameLength(frames);
    file->write(buffer);
    file->close();
    return url;
}

// What trimAndFade reported. A failure may come without an error, so success is read first and
// error is tested before it is used.
struct Trimmed {
    bool success = false;
    std::optional<Foundation::URL> url;
    std::optional<Foundation::Error> error;
};

// Makes the asynchronous trim look like a plain call. The callback writes into locals of this
// function, so it has to run before the function returns.
Trimmed trim(const Foundation::URL& input, const fs::path& output, bool fadeIn, bool fadeOut, double start,
             double duration) {
    Trimmed result;
    bool done = false;
    trimAndFade(
        input, Foundation::URL::fileURL(output.string()), fadeIn, fadeOut, start, duration,
        [&](bool success, std::optional<Foundation::URL> url, std::optional<Foundation::Error> error) {
            result = {success, url, error};
            done = true;
        });
    // Background work comes first, then the main queue: the callback is put on the main queue when
    // the trim ends, so running that queue earlier would find nothing to call.
    Foundation::DispatchQueue::waitForBackgroundWork();
    TestSupport::runUntilIdle();
    EXPECT_TRUE(done) << "the result arrives on the main queue";
    return result;
}

// RMS of the first channel in 100 ms windows.
std::vector<double> windowLevels(const fs::path& path) {
    auto file = AVFoundation::AVAudioFile::forReading(Foundation::URL::fileURL(path.string()));
    EXPECT_TRUE(file);
    // ASSERT cannot be used in a function that returns a value. A file that does not open is
    // therefore reported above and answered with no levels, which also fails the caller's check on
    // their number.
    if (!file)
        return {};
    AVFoundation::AVAudioPCMBuffer buffer(file->processingFormat(),
                                          AVFoundation::AVAudioFrameCount(file->length()));
    EXPECT_TRUE(file->read(buffer));
    // 4410 frames, which hold 100 whole cycles of the 1 kHz tone, so the RMS does not depend on
    // where in a cycle the window begins.
    const size_t window = size_t(rate / 10);
    std::vector<double> levels;
    for (size_t from = 0; from + window <= buffer.frameLength(); from += window) {
        double sum = 0;
        for (size_t i = from; i < from + window; ++i)
            sum += double(buffer.channelData(0)[i]) * buffer.channelData(0)[i];
        levels.push_back(std::sqrt(sum / window));
    }
    return levels;
}

// The level a gain curve gives a window of the constant sine, as its RMS over the window.
double expectedLevel(const std::function<double(double)>& gain, double from) {
    double sum = 0;
    // Averages the squared gain at the middle of 4410 equal steps across 0.1 s. For a ramp from 0
    // to 1 over one second the first window gives 0.1 / sqrt(3), about 0.058, and times 0.354 that
    // is a level of about 0.020.
    const int steps = 4410;
    for (int i = 0; i < steps; ++i) {
        const double g = gain(from + 0.1 * (i + 0.5) / steps);
        sum += g * g;
    }
    return amplitude / std::sqrt(2.0) * std::sqrt(sum / steps);
}

double probedDuration(const fs::path& path) {
    return std::atof(TestSupport::ffprobeValue(path, "format=duration").c_str());
}

} // namespace

TEST(TrimAndFade, FadesLastASecondShareTheShortSpansAndALoneFadeKeepsItsSecond) {
    // A single fade keeps its 1 s even when the span is 0.6 s or 0 s long. With two fades, a short
    // span gives each half its length less 0.01 s, so they cannot overlap: 2.0 gives 0.99, 1.5
    // gives 0.74 and 0.02 gives 0.
    const struct {
        bool in, out;
        double duration, fade;
    } cases[] = {
        {true, true, 10, 1.0},   {true, false, 10, 1.0},  {false, true, 3, 1.0},
        {true, true, 2.0, 0.99}, {true, true, 1.5, 0.74}, {true, true, 0.02, 0.0},
        {true, false, 0.6, 1.0}, {false, true, 0.6, 1.0}, {true, false, 0, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(fadeLength(c.in, c.out, c.duration), c.fade, 1e-9)
            << c.in << c.out << " over " << c.duration << " s";
}

TEST(TrimAndFade, TheSpanIsCutExactlyAndFadedLinearly) {
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    const auto source = writeSine(scratch / "source.wav", 8);
    const struct {
        bool in, out;
        double start, duration;
    } cases[] = {{true, true, 1.25, 4.0}, {true, true, 0, 1.5}, {true, false, 2, 0.6}, {false, true, 2, 0.6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + " s from " + std::to_string(c.start));
        const auto output = scratch / "trimmed.m4a";
        // The cases share one output name; a file left from the case before could otherwise pass
        // for this one's result.
        fs::remove(output);
        const Trimmed result = trim(source, output, c.in, c.out, c.start, c.duration);
        ASSERT_TRUE(result.success) << (result.error ? result.error->localizedDescription : "");
        ASSERT_TRUE(result.url);
        EXPECT_EQ(result.url->path(), output.string());
        // The span within 1/60000 s, plus at most one AAC frame the container rounds to.
        EXPECT_NEAR(probedDuration(output), c.duration, 1.0 / 60000 + 1024 / rate);
        EXPECT_EQ(TestSupport::ffprobeValue(output, "stream=codec_name"), "aac");

        const double fade = fadeLength(c.in, c.out, c.duration);
        // The curve the output is measured against. For 1.5 s with both fades the fade length is
        // 0.74, so the gain is 0.5 at 0.37 s and again at 1.13 s. A lone fade-out over 0.6 s has a
        // length of 1: the ramp would have begun at -0.4 s, before the span, so the gain starts at
        // 0.6.
        const auto gain = [&](double t) {
            double g = 1;
            if (c.in && t < fade)
                g = t / fade;
            if (c.out && t > c.duration - fade)
                g = std::min(g, (c.duration - t) / fade);
            // Without a fade-out the span still ends on nothing, over its last milliseconds.
            if (!c.out && t > c.duration - endFadeTime)
                g = std::min(g, (c.duration - t) / endFadeTime);
            // The output can run a little past the span, where the formulas go below 0; the clamp
            // expects silence there.
            return std::clamp(g, 0.0, 1.0);
        };
        const auto levels = windowLevels(output);
        // One window may be missing at the end, so the 4 s case needs at least 39. The levels may
        // then differ by 1 % of full level, about 0.0035.
        ASSERT_GE(levels.size(), size_t(c.duration * 10) - 1);
        for (size_t w = 0; w < levels.size(); ++w)
            EXPECT_NEAR(levels[w], expectedLevel(gain, 0.1 * double(w)), 0.01 * amplitude / std::sqrt(2.0))
                << "window at " << 0.1 * double(w) << " s";
        // Over 0.6 s the gain stays at or below 0.6 at the end where the ramp is cut off, which is
        // under the limit of 0.7. A fade squeezed into the span would come close to full level
        // there.
        if (c.in != c.out && c.duration < 1) {
            // A lone fade on a span shorter than its second: the span ends while the ramp is still
            // rising, or begins when it has already fallen.
            EXPECT_LT(levels[c.in ? levels.size() - 1 : 0], 0.7 * amplitude / std::sqrt(2.0));
        }
    }
}

TEST(TrimAndFade, WhatCannotBeTrimmedFailsWithOrWithoutAReason) {
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    const auto source = writeSine(scratch / "source.wav", 2);
    const Trimmed outside = trim(source, scratch / "a.m4a", false, false, 5, 1);
    EXPECT_FALSE(outside.success);
    ASSERT_TRUE(outside.error) << "the insertion says why";
    EXPECT_FALSE(outside.error->localizedDescription.empty());
    std::ofstream(scratch / "noise.wav") << "not a sound";
    // This failure brings no error object, while the one above does, so code that shows the reason
    // to the user has to cope with both.
    const Trimmed unreadable =
        trim(Foundation::URL::fileURL((scratch / "noise.wav").string()), scratch / "b.m4a", true, true, 0, 1);
    EXPECT_FALSE(unreadable.success);
    EXPECT_FALSE(unreadable.error) << "no audio track: no reason of its own";
    EXPECT_FALSE(fs::exists(scratch / "a.m4a"));
}

namespace {

struct VideoExport : ReelExportFixture {
    VideoExport() : ReelExportFixture(3) {}

    // Runs the video export the screen asks for to its end.
    void exportVideo(const VideoExportOptions& options) {
        startExport(*screen,
                    {VelmoraPro::ExportType::video, 44100, Mp3Type::standard, WAVType::standard, 2, options});
        TestSupport::advance(0.2);
        // Ends as soon as the main screen presents something, be it the after-export screen or an
        // alert, so the helper serves failing runs as well. 200 rounds of 0.1 s are the limit for
        // a run that presents neither.
        for (int round = 0; round < 200 && !screen->presentedViewController(); ++round) {
            Foundation::DispatchQueue::waitForBackgroundWork();
            TestSupport::advance(0.1);
        }
        TestSupport::advance(0.5);
    }
    std::shared_ptr<OVBasePackage::OVVideoPublishedViewController> afterExport() const {
        return std::dynamic_pointer_cast<OVBasePackage::OVVideoPublishedViewController>(
            screen->presentedViewController());
    }
    UIKit::UIImage picture() {
        return UIKit::UIImage::contentsOfFile(writePicture("picture.png", 64, 48, 1));
    }
};

} // namespace

TEST(VideoExportFlow, ASpanIsCutFadedAndMadeIntoTheVideoShownAfterTheExport) {
    VideoExport f;
    ASSERT_TRUE(UIKit::UIApplication::shared().isIdleTimerDisabled())
        << "the loaded file holds the screensaver off";
    f.exportVideo({true, true, 0.5, 2.0, f.picture()});
    EXPECT_TRUE(UIKit::UIApplication::shared().isIdleTimerDisabled())
        << "the video run let the hold go; the loaded file takes it again";
    auto published = f.afterExport();
    ASSERT_TRUE(published) << "the after-export screen shows the video";
    EXPECT_EQ(published->exportName, "Velmora.m4v");
    ASSERT_TRUE(published->transcriptionUrl);
    EXPECT_EQ(published->transcriptionUrl->path(), ExportFiles::trimmedOutput().path());
    const auto video = fs::path(Foundation::documentsFolder()) / "Velmora.m4v";
    EXPECT_EQ(TestSupport::probe(video, "v:0", "stream=codec_name")["codec_name"], "h264");
    EXPECT_EQ(TestSupport::probe(video, "a:0", "stream=codec_name")["codec_name"], "aac");
    EXPECT_NEAR(probedDuration(video), 2.0, 0.05);
    // The screen's player holds the video, ready to play it.
    ASSERT_TRUE(published->embeddedViewController && published->embeddedViewController->player());
    const auto& player = *published->embeddedViewController->player();
    EXPECT_EQ(player.url().path(), video.string());
    EXPECT_EQ(player.status(), AVFoundation::AVPlayerStatus::readyToPlay);
    EXPECT_NEAR(player.duration(), 2.0, 0.05);
    EXPECT_EQ(f.logCount("Generated video"), 1u);
    EXPECT_FALSE(ReelExportFixture::overlayShown(*f.screen));
}

TEST(VideoExportFlow, TheWholeFileMakesAVideoNoLongerThanTheRender) {
    VideoExport f; // the extra render time is its shortest, 1 s
    // With no fades and a span equal to the file nothing is trimmed, and the render is used as it
    // is: 3 s of song and 1 s of extra render time make the 4 s expected below.
    f.exportVideo({false, false, 0, 3.0, f.picture()});
    auto published = f.afterExport();
    ASSERT_TRUE(published);
    ASSERT_TRUE(published->transcriptionUrl);
    const fs::path render = published->transcriptionUrl->path();
    EXPECT_EQ(render.filename(), "song_Velmora.m4a") << "no trim: the render itself";
    const double renderLength = probedDuration(render);
    EXPECT_NEAR(renderLength, 4.0, 0.05);
    const double videoLength = probedDuration(fs::path(Foundation::documentsFolder()) / "Velmora.m4v");
    EXPECT_LE(videoLength, renderLength + 1e-3);
    EXPECT_GT(videoLength, renderLength - 0.05);
    // The second argument is the length of the file. A span shorter than the file calls for a
    // trim, and so does a fade over the whole of it; a span of length 0 does not, even with both
    // fades on.
    EXPECT_FALSE(videoNeedsTrim({false, false, 0, 3.0, {}}, 3.0));
    EXPECT_FALSE(videoNeedsTrim({true, true, 0, 0, {}}, 3.0)) << "no span, nothing to cut to";
    EXPECT_TRUE(videoNeedsTrim({false, false, 0, 2.0, {}}, 3.0));
    EXPECT_TRUE(videoNeedsTrim({false, true, 0, 3.0, {}}, 3.0));
}

TEST(VideoExportFlow, ATrimThatFailsShowsOneAlertAndBringsTheEngineBack) {
    VideoExport f;
    f.exportVideo({false, false, 10, 2.0, f.picture()}); // a span past the file's end
    auto alert = f.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Failure");
    EXPECT_FALSE(alert->presentedViewController());
    EXPECT_FALSE(ReelExportFixture::overlayShown(*f.screen));
    EXPECT_EQ(f.logCount("Generated video"), 0u);
}

// The render (and the span cut from it) is not left in the temporary folder by a video that fails
// after it, nor by quitting while the video is made.
TEST(VideoExportFlow, TheRenderGoesWhenTheVideoFailsOrTheApplicationQuitsDuringIt) {
    // The first case fails in the trim and the second in the video step after a good trim, so the
    // clean-up is tried both with the render alone and with the render and the span cut from it.
    const struct {
        const char* name;
        double startTime;
        bool picture;
    } failures[] = {{"a span past the file's end", 10, true}, {"a video without a picture", 0.5, false}};
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        VideoExport f;
        VideoExportOptions options{true, true, c.startTime, 2.0, std::nullopt};
        if (c.picture)
            options.image = f.picture();
        f.exportVideo(options);
        ASSERT_TRUE(f.alert());
        EXPECT_EQ(namesIn(Foundation::temporaryFolder()), std::vector<std::string>{});
    }

    VideoExport f;
    // The question whether to quit holds the finished video: the export is still making it.
    auto hold = VideoMaker::shared()->holdFinishedVideo();
    startExport(*f.screen, {VelmoraPro::ExportType::video,
                            44100,
                            Mp3Type::standard,
                            WAVType::standard,
                            2,
                            {true, true, 0.5, 2.0, f.picture()}});
    // Waits for the log line and not for a presented screen, since the held video keeps the run
    // from getting that far.
    for (int round = 0; round < 200 && f.logCount("The finished video waits") == 0; ++round) {
        Foundation::DispatchQueue::waitForBackgroundWork();
        TestSupport::advance(0.1);
    }
    ASSERT_TRUE(VideoMaker::shared()->isMaking());
    ASSERT_FALSE(namesIn(Foundation::temporaryFolder()).empty()) << "the render and its span";
    // The order matters: cancelling while the hold is still on ends the run as cancelled, where
    // letting go first could have delivered the finished video.
    VideoMaker::shared()->cancel(); // Quit
    hold.reset();
    VelmoraPro::AppDelegate().applicationWillTerminate(UIKit::UIApplication::shared());
    EXPECT_EQ(namesIn(Foundation::temporaryFolder()), std::vector<std::string>{});
}

namespace {

struct OskelHandOff : ReelExportFixture {
    OskelHandOff() : ReelExportFixture(3) {}

    // The main screen's OSKEL handler as the screen of `segue` calls it, run to its end.
    void handOff(const std::string& segue, const VideoExportOptions& options) {
        auto reel = open(segue);
        ASSERT_TRUE(reel);
        // The handler is called directly in place of the button, so it gets exactly the options
        // given here, whatever the screen's controls say.
        reel->oskelCompletionHandler(options);
        TestSupport::advance(UIKit::UIViewController::transitionDuration);
        TestSupport::advance(1.0);
        // Success is judged by files and the pasteboard, not by a presented screen, so there is
        // nothing to stop at and a fixed 100 rounds are run. These 10 s of test time also give an
        // unwanted second alert the chance to appear.
        for (int round = 0; round < 100; ++round) {
            Foundation::DispatchQueue::waitForBackgroundWork();
            TestSupport::advance(0.1);
        }
    }
    // Joins the items of this type, so the result can be compared with a file however its bytes
    // are divided among them.
    static Foundation::Data pasted() {
        Foundation::Data bytes;
        for (const auto& item : UIKit::UIPasteboard::general().dataForPasteboardType("public.audio"))
            bytes.insert(bytes.end(), item.begin(), item.end());
        return bytes;
    }
    static Foundation::Data contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Foundation::Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

} // namespace

TEST(OskelExportFlow, AReelHandsItsFadedSpanAndTheVideoScreenTheWholeRender) {
    // Both cases get the same options, two fades and 1.5 s from 0.5 s. The reel's handler acts on
    // them; the video screen's passes them over and hands on the whole render, 3 s of song and 1 s
    // of extra time.
    const struct {
        const char* segue;
        const char* file;
        double seconds;
    } cases[] = {{"toReelExport", "trimmedOutput.m4a", 1.5}, {"toVideoExport", "song_Velmora.m4a", 4.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segue);
        OskelHandOff f;
        TestSupport::SchemeHandler handler(f.rig.folder.path(), {"oskel"});
        f.handOff(c.segue, {true, true, 0.5, 1.5, std::nullopt});
        const auto handed = fs::path(Foundation::temporaryFolder()) / c.file;
        ASSERT_TRUE(fs::exists(handed));
        EXPECT_NEAR(probedDuration(handed), c.seconds, 0.05);
        EXPECT_EQ(OskelHandOff::pasted(), OskelHandOff::contents(handed))
            << "the file's bytes on the pasteboard";
        // The name in the URL is Velmora.m4a in both cases, whatever the file in the temporary
        // folder is called.
        EXPECT_EQ(handler.receivedURL(), "oskel://addFromPaste?Velmora.m4a");
        EXPECT_FALSE(ReelExportFixture::overlayShown(*f.screen));
        EXPECT_EQ(f.logCount("Beginning oskel export"), 1u);
    }
}

// What the desktop's clipboard offers is a file of its own: the next reel, which replaces the
// trim's work file, leaves the one handed over before as it was.
TEST(OskelExportFlow, TheFileOnTheDesktopClipboardOutlastsTheNextReel) {
    OskelHandOff f;
    TestSupport::SchemeHandler handler(f.rig.folder.path(), {"oskel"});
    f.handOff("toReelExport", {false, false, 0.5, 1.5, std::nullopt});
    EXPECT_EQ(handler.receivedURL(), "oskel://addFromPaste?Velmora.m4a");
    const auto first = UIKit::DesktopClipboard::files();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(OskelHandOff::pasted(), OskelHandOff::contents(first[0]));
    EXPECT_EQ(fs::path(first[0]).parent_path(), fs::path(Foundation::temporaryFolder()) / "HandedOver");

    // A different length, 2.5 s against 1.5 s, tells the two files apart when they are probed at
    // the end.
    f.handOff("toReelExport", {false, false, 0, 2.5, std::nullopt});
    EXPECT_EQ(handler.receivedURL(), "oskel://addFromPaste?Velmora.m4a");
    const auto second = UIKit::DesktopClipboard::files();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0], first[0]);
    EXPECT_EQ(OskelHandOff::pasted(), OskelHandOff::contents(second[0]));
    EXPECT_NEAR(probedDuration(first[0]), 1.5, 0.05) << "the first hand-off's file is kept as it was";
    EXPECT_NEAR(probedDuration(second[0]), 2.5, 0.05);
}

TEST(OskelExportFlow, AFailedRenderShowsOneAlert) {
    OskelHandOff f;
    // The render cannot be written where a folder takes its name.
    fs::create_directories(fs::path(Foundation::temporaryFolder()) / "song_Velmora.m4a");
    f.handOff("toReelExport", {true, true, 0.5, 1.5, std::nullopt});
    auto alert = f.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Export failed");
    EXPECT_FALSE(alert->presentedViewController()) << "no second alert over the first";
    // The run ends at the missing render: the log has one "no url", and nothing of the message
    // that belongs to audio that cannot be handed over.
    EXPECT_EQ(f.logCount("Failed to generate audio"), 0u);
    EXPECT_EQ(f.logCount("no url"), 1u);
    EXPECT_FALSE(ReelExportFixture::overlayShown(*f.screen));
}

// After the render, a failure is named by what failed: the trim by the trim's message whatever
// its reason, audio that cannot be handed over by its own title.
TEST(OskelExportFlow, FailuresAfterTheRenderAreNamedByTheStepThatFailed) {
    OskelHandOff f;
    f.handOff("toReelExport", {false, false, 10, 2.0, std::nullopt}); // a span past the file's end
    auto alert = f.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Failure");
    EXPECT_EQ(alert->message(), "Something went wrong while trimming the audio. Please retry your export.");
    EXPECT_FALSE(ReelExportFixture::overlayShown(*f.screen));
    // The first alert has to be gone before the next failure, or the check below could not tell
    // the new one from it.
    alert->dismiss(false);
    TestSupport::runUntilIdle();

    oskelAudioFailed(*f.screen);
    TestSupport::advance(UIKit::UIViewController::transitionDuration);
    alert = f.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Failed to generate audio");
    EXPECT_EQ(alert->message(), "Failed to generate audio. Please retry.");
}
