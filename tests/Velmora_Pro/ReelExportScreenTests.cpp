/*
 * Opens the export screen in reel or video mode and checks its layout, its preview and the options
 * it passes on. A test builds a fixture around a file of a chosen length, then works the
 * controller through control actions, as taps and drags do. Two clocks run side by side:
 * EngineTestRig::pull takes sound from the engine and moves playback on, while
 * TestSupport::advance moves timers and transitions, so a preview needs both. The chosen options
 * come back through oskelCompletionHandler and completionHandler, which the tests replace. An
 * alert is dismissed before the next step, or a later check could find the old one.
 */
#include "ReelExportFixture.h"

#include "MasteringFrontEnd/Sliders/ExtendedUISlider.h"
#include "UIKit/Pickers/FileDialogs.h"
#include "UIKit/Sharing/UIDropInteraction.h"
#include "UIKit/Text/IconFont.h"
#include "WaveformKit/WaveformPlotView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

using namespace UIKit;
using VelmoraPro::ReelExportViewController;
using VelmoraPro::VideoExportOptions;

TEST(ReelExportScreen, TheSpanAndItsLimitsFollowTheFileAndTheHandlersGetWhatTheScreenShows) {
    // Each row is one file length with the span the screen opens on, the limits of the span's
    // slider and the window. A 9 s file opens on 4.5 s and allows 3 to 9 s, while the 60 s and 20
    // s files both open on 15 s and allow 5 s up to their whole length.
    const struct {
        double seconds;
        double span, minimum, maximum;
        CGSize window;
    } cases[] = {{9, 4.5, 3, 9, {390, 844}}, {60, 15, 5, 60, {390, 844}}, {20, 15, 5, 20, {1280, 800}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s file in a " + std::to_string(int(c.window.width)) +
                     " pt wide window");
        ReelExportFixture f(c.seconds, c.window);
        auto reel = f.open("toReelExport");
        ASSERT_TRUE(reel);
        EXPECT_EQ(reel->audioEngine, f.engine);
        ASSERT_FALSE(reel->waveData.empty());
        EXPECT_EQ(reel->waveData, f.views().waveform().points()) << "the waveform the main screen shows";
        EXPECT_EQ(reel->exportMode, VelmoraPro::ExportType::reel);
        EXPECT_DOUBLE_EQ(reel->reelDuration, c.span);
        EXPECT_FLOAT_EQ(reel->reelDurationSlider->minimumValue(), float(c.minimum));
        EXPECT_FLOAT_EQ(reel->reelDurationSlider->maximumValue(), float(c.maximum));
        EXPECT_FLOAT_EQ(reel->reelDurationSlider->value(), float(c.span));
        EXPECT_EQ(reel->headerLabel->text(), "Export as Reel");
        // The span's box is its share of the plot.
        const double plotWidth = reel->plot->bounds().size.width;
        ASSERT_GT(plotWidth, 0);
        // At first the box covers half the plot for the 9 s file, a quarter for 60 s and three
        // quarters for 20 s.
        EXPECT_NEAR(reel->selectionView->frame().size.width, c.span / c.seconds * plotWidth, 0.01);

        // Moving the span halfway and shortening it.
        f.move(*reel->slider, 0.5f);
        // The position slider holds a share of the room left beside the span, not a time. At 0.5
        // the 9 s file starts its 4.5 s span at 2.25 s, and shortening the span to 3 s shifts the
        // start to (9 - 3) * 0.5 = 3 s.
        f.move(*reel->reelDurationSlider, float(c.minimum));
        const double start = (c.seconds - c.minimum) * 0.5;
        EXPECT_NEAR(reel->selectionView->frame().origin.x - reel->plot->frame().origin.x,
                    (plotWidth - c.minimum / c.seconds * plotWidth) * 0.5, 0.01);
        EXPECT_EQ(reel->progressLabel->text(), VelmoraPro::ReelSpan::formatReelTime(float(start), false));

        std::vector<VideoExportOptions> oskel, completion;
        reel->oskelCompletionHandler = [&](const VideoExportOptions& o) { oskel.push_back(o); };
        reel->completionHandler = [&](const VideoExportOptions& o) { completion.push_back(o); };
        // Just one of the two switches is turned off, so options with the fades swapped, or both
        // read from one switch, would show.
        reel->fadeOutSwitch->setOn(false);
        reel->openOskelButton->sendActions(UIControlEventTouchUpInside);
        ASSERT_EQ(oskel.size(), 1u);
        EXPECT_TRUE(oskel[0].fadeIn);
        EXPECT_FALSE(oskel[0].fadeOut);
        EXPECT_NEAR(oskel[0].startTime, start, 1e-4);
        EXPECT_NEAR(oskel[0].duration, c.minimum, 1e-4);
        EXPECT_FALSE(oskel[0].image) << "the hand-off needs no picture";

        // Without a picture the export stays on the screen and says why.
        reel->exportButton->sendActions(UIControlEventTouchUpInside);
        TestSupport::advance(UIViewController::transitionDuration);
        EXPECT_TRUE(completion.empty());
        auto alert = std::dynamic_pointer_cast<UIAlertController>(reel->presentedViewController());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Failure");
        EXPECT_EQ(alert->message(), "You need to select an image for your video export.");
        alert->dismiss(false);
        TestSupport::runUntilIdle();

        // With one, the completion gets it upright and the same span.
        f.pick(*reel, f.writePicture("portrait.jpg", 30, 40, 6));
        ASSERT_FALSE(reel->imageView->isHidden());
        EXPECT_FALSE(reel->clearImageButton->isHidden());
        reel->exportButton->sendActions(UIControlEventTouchUpInside);
        ASSERT_EQ(completion.size(), 1u);
        ASSERT_TRUE(completion[0].image);
        // Upright orientation together with the exchanged sides means that the pixels themselves
        // were turned: an image that merely carried the EXIF turn could report the same size, but
        // would not say up.
        EXPECT_EQ(completion[0].image->imageOrientation(), UIImageOrientation::up);
        EXPECT_EQ(completion[0].image->size(), (CGSize{40, 30})) << "turned a quarter, as EXIF 6 says";
        EXPECT_NEAR(completion[0].startTime, start, 1e-4);
        EXPECT_NEAR(completion[0].duration, c.minimum, 1e-4);
        EXPECT_TRUE(completion[0].fadeIn);
        EXPECT_FALSE(completion[0].fadeOut);
    }
}

TEST(ReelExportScreen, ThePreviewFadesTheSpanInAndOutAndPausesOnceAtItsEnd) {
    ReelExportFixture f(9);
    auto reel = f.open("toReelExport");
    ASSERT_TRUE(reel);
    f.move(*reel->slider, 1.0f); // the last 4.5 s of the file
    const double start = 4.5;
    reel->playButton->sendActions(UIControlEventTouchUpInside);
    ASSERT_NE(f.engine->playerStatus(), AudioGraph::PlayerStatus::stopped);

    // Ten milliseconds of sound per tick of the preview, for well past the span's end.
    std::vector<std::pair<double, float>> curve;
    // 700 ticks make 7 s against a span of 4.5 s, so a second stop or a restart after the end
    // would fall inside the loop.
    for (int tick = 0; tick < 700; ++tick) {
        if (f.engine->playerStatus() != AudioGraph::PlayerStatus::stopped)
            EngineTestRig::pull(*f.engine, 0.01);
        TestSupport::advance(0.01);
        // The pair is read after the tick's timers have run, so position and volume belong to
        // nearly the same moment. A one-second fade changes by 0.01 per tick, and the tolerance of
        // 0.03 below allows about three ticks of lag.
        if (f.engine->playerStatus() == AudioGraph::PlayerStatus::playing)
            curve.emplace_back(EngineInternals::player(*f.engine)->currentTime() - start,
                               EngineInternals::outputMixer(*f.engine)->volume());
    }
    ASSERT_GT(curve.size(), 300u);
    for (const auto& [position, volume] : curve) {
        // One second up, full volume, one second down: 0.5 s gives 0.5, 2 s gives 1 and 4 s gives
        // 4.5 - 4 = 0.5. The fall begins at 3.5 s, a second before the span's end.
        const double expected = position < 1 ? position : position > 3.5 ? 4.5 - position : 1.0;
        EXPECT_NEAR(volume, expected, 0.03) << "at " << position << " s into the span";
    }
    EXPECT_LT(curve.front().first, 0.05);
    EXPECT_GT(curve.back().first, 4.3);
    // The message is a fixed text and names 15 seconds for this 4.5 s span too. Counting it shows
    // that the ticks after the end do not stop the player again.
    EXPECT_EQ(f.logCount("Stopping player as 15 second mark is reached"), 1u);
    EXPECT_EQ(f.engine->playerStatus(), AudioGraph::PlayerStatus::stopped);
    // The pause comes about a tenth of a second before the span's end, near 8.9 s in the file, and
    // leaves the playback time there instead of going back to the start.
    EXPECT_NEAR(double(EngineInternals::playbackTime(*f.engine)), start + 4.4, 0.05)
        << "paused where it stopped";
}

// The preview plays from the tap on, before the sound card has taken its first block: the button
// shows pause and the next tap pauses. Playing again goes on from where it paused; moving the span
// pauses it at the span's new start.
TEST(ReelExportScreen, EachTapPlaysOrPausesAndPlayingGoesOnFromWherePlaybackPaused) {
    ReelExportFixture f(20);
    auto reel = f.open("toReelExport");
    ASSERT_TRUE(reel);
    f.move(*reel->slider, 0.5f); // the 15 s span from 2.5 s
    // The glyph is recognised by its picture: the expected one is drawn with the same size and
    // colour and the PNG bytes are compared. A change of size or colour in the screen has to be
    // made here too.
    const auto showsGlyph = [&](char32_t glyph) {
        return reel->playButton->imageForState(UIControlStateNormal).pngData() ==
               iconFontImage(glyph, 33, UIColor::whiteColor()).pngData();
    };
    enum class Step { tap, play, wait, moveSpanToStart };
    // The rows form one continuous session, so each depends on those before it. The first three
    // taps have no sound pulled between them and leave the position at 0. After 1.5 s of play and
    // a pause, 2 s of waiting must not move it, and one more second of play reaches 2.5 s.
    const struct {
        Step step;
        double seconds;
        bool playing;
        double position; // in the span
    } steps[] = {
        {Step::tap, 0, true, 0},      {Step::tap, 0, false, 0},     {Step::tap, 0, true, 0},
        {Step::play, 1.5, true, 1.5}, {Step::tap, 0, false, 1.5},   {Step::wait, 2, false, 1.5},
        {Step::tap, 0, true, 1.5},    {Step::play, 1, true, 2.5},   {Step::moveSpanToStart, 0, false, 0},
        {Step::tap, 0, true, 0},      {Step::play, 0.5, true, 0.5},
    };
    int number = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++number));
        switch (s.step) {
        case Step::tap:
            reel->playButton->sendActions(UIControlEventTouchUpInside);
            break;
        case Step::play:
        case Step::wait:
            for (int tick = 0; tick < int(std::lround(s.seconds / 0.01)); ++tick) {
                if (s.step == Step::play)
                    EngineTestRig::pull(*f.engine, 0.01);
                TestSupport::advance(0.01);
            }
            break;
        case Step::moveSpanToStart:
            // A whole drag from touch down to release, since here the pause has to come from
            // moving the span and not from a tap. Playback stood at 5 s in the file, 2.5 s into
            // the span; the span now starts at 0 and the position goes there with it.
            reel->slider->sendActions(UIControlEventTouchDown);
            f.move(*reel->slider, 0);
            reel->slider->sendActions(UIControlEventTouchUpInside);
            break;
        }
        TestSupport::advance(0.01);
        EXPECT_EQ(f.engine->isPlaying(), s.playing);
        EXPECT_TRUE(showsGlyph(s.playing ? 0xF478 : 0xF488)) << "the glyph of what a tap does next";
        EXPECT_NEAR(reel->positionInSpan(), s.position, 0.02);
        // While playing, the label counts the position, 1.5 s reading 00:01; paused, it shows the
        // length of the span, 00:15.
        EXPECT_EQ(reel->durationLabel->text(),
                  VelmoraPro::ReelSpan::formatReelTime(float(s.playing ? s.position : 15.0), false));
    }
    EXPECT_EQ(f.logCount("Stopping player as 15 second mark is reached"), 0u);
}

TEST(ReelExportScreen, VideoModeUsesTheWholeFileWithoutFadesOrSpanControls) {
    ReelExportFixture f(9);
    auto reel = f.open("toVideoExport");
    ASSERT_TRUE(reel);
    EXPECT_EQ(reel->exportMode, VelmoraPro::ExportType::video);
    EXPECT_EQ(reel->headerLabel->text(), "Export as Video");
    EXPECT_DOUBLE_EQ(reel->reelDuration, 9);
    for (UIView* hidden : std::initializer_list<UIView*>{reel->plotButtonView.get(), reel->plot.get(),
                                                         reel->fadeView.get(), reel->selectionView.get()})
        EXPECT_TRUE(hidden->isHidden());
    // A hidden view still takes part in the layout, so the heights have to go to 0 as well, or the
    // screen would keep a gap.
    EXPECT_EQ(reel->plotHeight->constant(), 0);
    EXPECT_EQ(reel->plotButtonHeight->constant(), 0);
    EXPECT_EQ(reel->fadeViewHeight->constant(), 0);
    EXPECT_FALSE(reel->fadeInSwitch->isOn());
    EXPECT_FALSE(reel->fadeOutSwitch->isOn());

    std::vector<VideoExportOptions> chosen;
    reel->completionHandler = [&](const VideoExportOptions& o) { chosen.push_back(o); };
    reel->slider->setValue(0.7f); // whatever the hidden slider says
    f.pick(*reel, f.writePicture("square.png", 24, 24, 1));
    reel->exportButton->sendActions(UIControlEventTouchUpInside);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].startTime, 0);
    EXPECT_EQ(chosen[0].duration, 9);
    EXPECT_FALSE(chosen[0].fadeIn);
    EXPECT_FALSE(chosen[0].fadeOut);
}

TEST(ReelExportScreen, EveryWayOutGivesTheOutputItsFullVolumeAndStopsAtTheStart) {
    for (const char* way : {"cancel", "export", "oskel"}) {
        SCOPED_TRACE(way);
        ReelExportFixture f(9);
        auto reel = f.open("toReelExport");
        ASSERT_TRUE(reel);
        f.pick(*reel, f.writePicture("square.png", 24, 24, 1));
        // The export and the hand-off are other tests' business: here they only close the screen,
        // as the main screen's handlers do first.
        const auto close = [&f](const VideoExportOptions&) { f.screen->dismiss(true); };
        reel->completionHandler = close;
        reel->oskelCompletionHandler = close;
        reel->playButton->sendActions(UIControlEventTouchUpInside);
        // 30 ticks are 0.3 s of the one-second fade-in, so the volume is near 0.3 when the button
        // is tapped. Had it already reached 1, the check after the tap would prove nothing.
        for (int tick = 0; tick < 30; ++tick) {
            EngineTestRig::pull(*f.engine, 0.01);
            TestSupport::advance(0.01);
        }
        ASSERT_LT(EngineInternals::outputMixer(*f.engine)->volume(), 0.5f) << "mid fade-in";
        UIButton& button = std::string(way) == "cancel"   ? *reel->cancelButton
                           : std::string(way) == "export" ? *reel->exportButton
                                                          : *reel->openOskelButton;
        button.sendActions(UIControlEventTouchUpInside);
        // Read right after the tap with no time passed: the volume and the player are put back
        // during the action itself, not by a later timer or at the end of the transition.
        EXPECT_FLOAT_EQ(EngineInternals::outputMixer(*f.engine)->volume(), 1.0f);
        EXPECT_EQ(f.engine->playerStatus(), AudioGraph::PlayerStatus::stopped);
        EXPECT_EQ(double(EngineInternals::playbackTime(*f.engine)), 0);
        // Nothing of the preview runs on after the screen has gone.
        TestSupport::advance(UIViewController::transitionDuration);
        EXPECT_FALSE(f.screen->presentedViewController());
        TestSupport::advance(1.0);
        EXPECT_FLOAT_EQ(EngineInternals::outputMixer(*f.engine)->volume(), 1.0f);
        EXPECT_EQ(f.logCount("Canceled"), std::string(way) == "cancel" ? 1u : 0u);
    }
}

TEST(ReelExportScreen, AScreenLetGoMidFadeGivesTheOutputBack) {
    ReelExportFixture f(9);
    auto reel = std::make_shared<ReelExportViewController>();
    reel->audioEngine = f.engine;
    reel->view(); // loaded, never shown: it will never be told that it disappears
    reel->playButton->sendActions(UIControlEventTouchUpInside);
    for (int tick = 0; tick < 30; ++tick) {
        EngineTestRig::pull(*f.engine, 0.01);
        TestSupport::advance(0.01);
    }
    ASSERT_LT(EngineInternals::outputMixer(*f.engine)->volume(), 0.5f);
    // Letting go of the test's reference has to destroy the controller, and its end puts the
    // volume back. A preview timer that kept the controller alive would leave the volume near 0.3.
    // The fixture holds the engine too, so it can still be asked afterwards.
    reel.reset();
    EXPECT_FLOAT_EQ(EngineInternals::outputMixer(*f.engine)->volume(), 1.0f);
}

TEST(ReelExportScreen, AnEmptyFileGivesAFiniteLayout) {
    ReelExportFixture f(0);
    auto reel = std::make_shared<ReelExportViewController>();
    reel->audioEngine = std::make_shared<VelmoraPro::VLAudioEngine>(); // nothing loaded: duration 0
    f.screen->present(reel, false);
    TestSupport::advance(0.1);
    // The span's share of the plot is its length over the file's, which is 0 / 0 here and NaN in
    // floating point. Once in a constraint's constant, it would pass on into the frames.
    EXPECT_TRUE(std::isfinite(reel->selectionViewWidth->constant()));
    EXPECT_TRUE(std::isfinite(reel->selectionViewPosition->constant()));
    EXPECT_TRUE(std::isfinite(reel->selectionView->frame().size.width));
    EXPECT_EQ(reel->progressLabel->text(), "00:00");
    EXPECT_EQ(reel->durationLabel->text(), "00:00");
    reel->cancelTapped();
}

TEST(ReelExportScreen, APictureThatCannotBeShownLeavesTheEarlierOneAndSaysWhy) {
    ReelExportFixture f(9);
    auto reel = f.open("toReelExport");
    ASSERT_TRUE(reel);
    f.pick(*reel, f.writePicture("first.jpg", 20, 10, 1));
    const UIImage first = reel->imageView->image();
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(reel->presentedViewController());

    std::ifstream whole(f.writePicture("whole.jpg", 600, 400, 1), std::ios::binary);
    // The extra brackets around the first iterator keep this line from being read as the
    // declaration of a function.
    const std::string jpeg((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // Three kinds of damage: no picture at all, a JPEG with its last third missing, and one that
    // lacks just its final two bytes, the end marker. The last two begin as proper JPEG files, so
    // looking at the header is not enough to refuse them.
    const struct {
        const char* name;
        std::string bytes;
    } refused[] = {{"broken.jpg", "not a picture at all"},
                   {"cut-short.jpg", jpeg.substr(0, jpeg.size() * 2 / 3)},
                   {"no-end.jpg", jpeg.substr(0, jpeg.size() - 2)}};
    for (const auto& c : refused) {
        const auto path = f.rig.folder / c.name;
        std::ofstream(path, std::ios::binary) << c.bytes;
        f.pick(*reel, path);
        EXPECT_EQ(reel->imageView->image(), first) << c.name;
        EXPECT_FALSE(f.overlayShown(*reel)) << c.name;
        auto alert = std::dynamic_pointer_cast<UIAlertController>(reel->presentedViewController());
        ASSERT_TRUE(alert) << c.name;
        EXPECT_EQ(alert->title, "The picture cannot be shown");
        EXPECT_EQ(alert->message(), "Choose a complete PNG or JPEG picture of up to 50 megapixels.");
        alert->dismiss(false);
        TestSupport::runUntilIdle();
    }
    reel->clearImageButton->sendActions(UIControlEventTouchUpInside);
    EXPECT_TRUE(reel->imageView->image().isNull());
    EXPECT_TRUE(reel->imageView->isHidden());
    EXPECT_TRUE(reel->clearImageButton->isHidden());
}

// A picture too large to decode says that size is the reason; one whose sides differ more than a
// video can show is refused with why; either leaves the earlier picture.
TEST(ReelExportScreen, APictureTooLargeOrTooUnevenForAVideoIsRefusedSayingWhy) {
    ReelExportFixture f(9);
    auto reel = f.open("toReelExport");
    ASSERT_TRUE(reel);
    f.pick(*reel, f.writePicture("first.png", 20, 10, 1));
    const UIImage first = reel->imageView->image();
    ASSERT_FALSE(first.isNull());
    const auto large = f.rig.folder / "large.png";
    // 12000 x 9000 is 108 megapixels, more than twice the 50 allowed. The ffmpeg program writes it
    // as a single grey frame, so it has to be installed for this test.
    ASSERT_EQ(TestSupport::runCommand("ffmpeg -v error -y -f lavfi -i color=c=black:s=12000x9000 -frames:v 1 "
                                      "-pix_fmt gray " +
                                      TestSupport::shellQuoted(large))
                  .status,
              0);
    // The rows take the two limits apart: the first has too many pixels but ordinary sides of 4:3,
    // the others have few pixels but sides of 4000:1 and 150:1, one standing and one lying.
    const struct {
        std::filesystem::path picture;
        const char *title, *message;
    } refused[] = {
        {large, "The picture is too large",
         "It is 12000 \u00D7 9000 pixels; choose one of up to 50 megapixels."},
        {f.writePicture("tall.png", 1, 4000, 1), "The picture cannot be used",
         "The picture is 1 \u00D7 4000 pixels: a video shows a picture whose long side is at most 128 times "
         "its "
         "short side."},
        {f.writePicture("wide.jpg", 3000, 20, 1), "The picture cannot be used",
         "The picture is 3000 \u00D7 20 pixels: a video shows a picture whose long side is at most 128 times "
         "its "
         "short side."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.picture.filename());
        f.pick(*reel, c.picture);
        EXPECT_EQ(reel->imageView->image(), first);
        auto alert = std::dynamic_pointer_cast<UIAlertController>(reel->presentedViewController());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, c.title);
        EXPECT_EQ(alert->message(), c.message);
        alert->dismiss(false);
        TestSupport::runUntilIdle();
    }
    // 1280 to 10 is exactly 128, so the limit itself is still allowed.
    f.pick(*reel, f.writePicture("even.png", 1280, 10, 1));
    EXPECT_NE(reel->imageView->image(), first) << "128:1 is still a video's";
    EXPECT_FALSE(reel->presentedViewController());
}

// A file dropped on the screen from the desktop's file manager: a picture is taken as one chosen
// in the dialog; anything else, a recording too, leaves the picture and the loaded file and says
// what can be dropped.
TEST(ReelExportScreen, ADroppedPictureIsTakenAndOtherDroppedFilesAreAnswered) {
    ReelExportFixture f(9);
    auto reel = f.open("toReelExport");
    ASSERT_TRUE(reel);
    const auto loaded = f.screen->selectedAudioFile();
    // Hands the window a file URL, as a file manager would, and returns whether the drop was
    // taken. Time passes before the return, so that the picture is loaded or the alert is up when
    // the caller looks.
    const auto drop = [&](const std::filesystem::path& path) {
        const bool taken = UIDropInteraction::deliverDrop(
            *f.window, {195, 500}, {Foundation::URL::fileURL(path.string()).absoluteString()});
        for (int step = 0; step < 4; ++step)
            TestSupport::advance(UIViewController::transitionDuration);
        return taken;
    };
    ASSERT_TRUE(drop(f.writePicture("dropped.png", 40, 20, 1)));
    const UIImage dropped = reel->imageView->image();
    ASSERT_FALSE(dropped.isNull());
    EXPECT_EQ(dropped.pixelWidth(), 40);
    EXPECT_FALSE(reel->imageView->isHidden());
    EXPECT_FALSE(reel->presentedViewController());
    EXPECT_FALSE(f.overlayShown(*reel));

    const auto text = f.rig.folder / "notes.txt";
    std::ofstream(text) << "not a picture";
    const auto song = f.writeSquares("other.wav", {0.25f, 0.25f});
    for (const auto& path : {text, std::filesystem::path(song.path())}) {
        EXPECT_TRUE(drop(path)) << path;
        auto alert = std::dynamic_pointer_cast<UIAlertController>(reel->presentedViewController());
        ASSERT_TRUE(alert) << path;
        EXPECT_EQ(alert->title, "This is not a picture");
        EXPECT_EQ(alert->message(), "Drop a PNG or JPEG picture here to use it for the video.");
        alert->dismiss(false);
        TestSupport::runUntilIdle();
        EXPECT_EQ(reel->imageView->image(), dropped) << path;
        EXPECT_EQ(f.screen->selectedAudioFile(), loaded) << path;
    }
    reel->cancelTapped();
}

// A 48-megapixel phone photo is more than the image reader may allocate at full size: it is
// decoded at half its size, which is still more than the video's 2048 pixels.
TEST(ReelExportScreen, APhonesLargePhotoIsDecodedAtAReducedSize) {
    ReelExportFixture f(9);
    auto reel = f.open("toReelExport");
    ASSERT_TRUE(reel);
    f.pick(*reel, f.writePicture("phone.jpg", 8000, 6000, 1));
    EXPECT_FALSE(reel->presentedViewController());
    const UIImage picture = reel->imageView->image();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelWidth(), 4000);
    EXPECT_EQ(picture.pixelHeight(), 3000);
    // The yellow quarter at the top left, the blue elsewhere.
    EXPECT_GT(picture.pixelColor(1000, 750).red(), 0.8);
    // A crop of the top left 4000 x 3000 pixels would have the right size too, but would be yellow
    // here; blue shows that the whole photo was scaled down.
    EXPECT_LT(picture.pixelColor(3000, 2250).red(), 0.3);
}

TEST(ReelExportScreen, TimesShowMinutesUnboundedOrHoursPastAnHour) {
    // Without hours the minutes run on past 60: 3700 s is 61 min 40 s, or 1 h 1 min 40 s with
    // them. The rows with 59.9 and 7325.5 show that a fraction is dropped, not rounded.
    const struct {
        float seconds;
        bool hours;
        const char* text;
    } cases[] = {{0, false, "00:00"},
                 {59.9f, false, "00:59"},
                 {3700, false, "61:40"},
                 {3700, true, "01:01:40"},
                 {7325.5f, true, "02:02:05"}};
    for (const auto& c : cases)
        EXPECT_EQ(VelmoraPro::ReelSpan::formatReelTime(c.seconds, c.hours), c.text) << c.seconds;
    // Past the end of a span shortened under the play position the volume stays at 0.
    EXPECT_EQ(VelmoraPro::ReelSpan::previewVolume(12, 5, true, true), 0.0f);
    EXPECT_EQ(VelmoraPro::ReelSpan::previewVolume(2, 5, false, false), 1.0f);
}
