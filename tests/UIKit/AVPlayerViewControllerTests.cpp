// The movie player screen: picture, controls and what they do, on movies ffmpeg makes.

#include "AVFoundation/AVPlayer.h"
#include "UIKit/Controllers/AVPlayerViewController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Text/IconFont.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

#include "UIKitTesting.h"
#include "support/MovieClips.h"
#include "support/ScreenshotFolder.h"

#include <gtest/gtest.h>

using namespace UIKit;
using AVFoundation::AVPlayer;
using TestSupport::advance;
using TestSupport::MovieClip;
using TestSupport::runUntilIdle;

namespace {

// Puts a real player screen into the test window and compares what is drawn with the movie's
// numbered frames. The helpers build on one another: show prepares the screen, settle brings the
// pending picture up, drawn copies the window's pixels, and numberOnScreen reads the frame number
// out of them.
class PlayerScreen : public UIKitTest {
protected:
    PlayerScreen() { AVPlayer::setSoundOutputFactory(nullptr); }
    // The window comes from the base class and is still alive here, so the screen and its player
    // are released before the base is torn down.
    ~PlayerScreen() override { UIViewController::setRootViewController(*window, nullptr); }

    // The screen as the window's root, `width` × `height` points, playing `clip`.
    std::shared_ptr<AVPlayerViewController> show(MovieClip clip, CGFloat width, CGFloat height) {
        // The window has its final size before the screen becomes its root, so the layout that
        // follows already yields the video rectangle the test will check.
        window->setFrame({0, 0, width, height});
        auto screen = std::make_shared<AVPlayerViewController>();
        const auto file = TestSupport::movieClip(clip);
        EXPECT_FALSE(file.empty()) << "ffmpeg could not make the clip";
        screen->setPlayer(AVPlayer::playerWithURL(Foundation::URL::fileURL(file.string())));
        UIViewController::setRootViewController(*window, screen);
        window->layoutIfNeeded();
        settle(*screen);
        return screen;
    }
    // Lets the player decode what the screen asked for and the screen show it.
    static void settle(AVPlayerViewController& screen) {
        runUntilIdle();
        // The result is dropped; the call is made for its effect on the player. The queue is run
        // before it to finish what is pending and after it to bring the frame to the screen.
        screen.player()->currentVideoFrame();
        runUntilIdle();
    }
    // The window as drawn, as rows of blue, green, red, alpha.
    TestSupport::BGRAPicture drawn() {
        // At scale 1 a pixel is a point, so rectangles such as videoRect can be used directly as
        // pixel coordinates in the result.
        const UIImage image = renderViewToImage(*window, 1);
        TestSupport::BGRAPicture picture;
        picture.width = image.pixelWidth();
        picture.height = image.pixelHeight();
        picture.pixels.resize(size_t(picture.width) * size_t(picture.height) * 4);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const UIColor c = image.pixelColor(x, y);
                uint8_t* p = picture.pixels.data() + (size_t(y) * size_t(picture.width) + size_t(x)) * 4;
                // Rounds to the nearest level. Plain conversion would cut 254.9 down to 254 and
                // make the picture slightly darker than what was drawn.
                p[0] = uint8_t(std::lround(c.blue() * 255));
                p[1] = uint8_t(std::lround(c.green() * 255));
                p[2] = uint8_t(std::lround(c.red() * 255));
                p[3] = 255;
            }
        return picture;
    }
    // The part of `picture` in `rect`.
    static TestSupport::BGRAPicture crop(const TestSupport::BGRAPicture& picture, const CGRect& rect) {
        // Coordinates are cut to whole pixels and not clamped, so the rectangle must lie inside
        // the picture. The rows are packed without gaps, which is why callers pass width times 4
        // as the row length.
        TestSupport::BGRAPicture part;
        part.width = int(rect.size.width);
        part.height = int(rect.size.height);
        for (int y = 0; y < part.height; ++y) {
            const uint8_t* row = picture.at(int(rect.origin.x), int(rect.origin.y) + y);
            part.pixels.insert(part.pixels.end(), row, row + size_t(part.width) * 4);
        }
        return part;
    }
    // Reads the frame number from the pixels in the window, so it proves which picture the user
    // sees and not merely what time the player reports.
    static int numberOnScreen(const TestSupport::BGRAPicture& picture, const CGRect& video,
                              bool upright = false) {
        const auto part = crop(picture, video);
        return TestSupport::frameNumberShown(part.pixels.data(), part.width, part.height, part.width * 4,
                                             upright);
    }
    // Glyphs are compared as encoded images, so the size of 20 and the white colour must match
    // what the screen uses, or the right glyph would be taken for a wrong one.
    static bool showsGlyph(const UIButton& button, char32_t glyph) {
        return button.imageForState(UIControlStateNormal).pngData() ==
               iconFontImage(glyph, 20, UIColor::whiteColor()).pngData();
    }
    // The touch goes to the window at the button's centre instead of to the button itself, so a
    // button that is disabled or covered does not react as if it had been called directly.
    void tap(UIView& view) { window->tap(view.convertPointToView(view.bounds().center(), window.get())); }
};

} // namespace

TEST_F(PlayerScreen, ShowsTheFirstPictureInProportionOnBlackBeforePlay) {
    auto screen = show(MovieClip::numbered, 640, 480);
    // 16:9 in 640 × 480: full width, centred, black above and below.
    const CGRect video = screen->videoRect();
    // A width of 640 gives a height of 640 × 9 / 16 = 360, which leaves 120 points, 60 above the
    // picture and 60 below.
    EXPECT_EQ(video, (CGRect{0, 60, 640, 360}));
    // Rows 5 and 55 lie in the upper bar, which ends at 60, and row 425 in the lower one, which
    // starts at 420. Index 1 is the green byte.
    const auto picture = drawn();
    for (const int y : {5, 55, 425})
        EXPECT_EQ(picture.at(320, y)[1], 0) << "row " << y;
    const auto expected =
        TestSupport::ffmpegPicture(TestSupport::movieClip(MovieClip::numbered), 0, 640, 360);
    const auto shown = crop(picture, video);
    // A signal-to-noise ratio instead of equality, because scaling and colour conversion may round
    // differently in the two decoders.
    EXPECT_GT(TestSupport::psnr(expected, shown.pixels.data(), shown.width * 4), 30);
    // Decoded at the size it is shown at.
    EXPECT_EQ(screen->player()->currentVideoFrame()->pixels->width(), 640);
    EXPECT_TRUE(showsGlyph(screen->playPauseButton(), 0xF215));
    EXPECT_EQ(screen->elapsedTimeLabel().text(), "0:00");
    EXPECT_EQ(screen->durationLabel().text(), "0:12");
    EXPECT_TRUE(screen->messageLabel().isHidden());
}

TEST_F(PlayerScreen, ThePlayButtonPlaysAndPausesAndTheControlsFollowThePicture) {
    auto screen = show(MovieClip::numbered, 640, 480);
    tap(screen->playPauseButton());
    EXPECT_EQ(screen->player()->rate(), 1);
    EXPECT_TRUE(showsGlyph(screen->playPauseButton(), 0xF210));
    // The display link shows each picture as it falls due.
    for (int frame = 0; frame < 150; ++frame) {
        // Steps of one sixtieth of a second, running the queue after each, so the pictures come up
        // one by one as they would on a display. A single jump of 2.5 seconds would not exercise
        // that.
        advance(1.0 / 60);
        runUntilIdle();
    }
    advance(1.0 / 60);
    // 150 steps and one more make 151 / 60, about 2.517 seconds. The label cuts this to 0:02 and
    // the frame is floor(75.5) = 75. The slider may lag by one picture, which is 1/30 of a second
    // in a movie of 12, or about 0.003 of its range.
    const double t = screen->player()->currentTime();
    EXPECT_NEAR(t, 151 / 60.0, 1e-6);
    EXPECT_EQ(screen->elapsedTimeLabel().text(), "0:02");
    // The controls move with the pictures: at most a frame behind the time.
    EXPECT_NEAR(screen->timeSlider().value(), t / screen->player()->duration(), 1.0 / 30 / 12 + 1e-6);
    EXPECT_EQ(numberOnScreen(drawn(), screen->videoRect()), int(std::floor(t * 30)));
    tap(screen->playPauseButton());
    EXPECT_EQ(screen->player()->rate(), 0);
    EXPECT_TRUE(showsGlyph(screen->playPauseButton(), 0xF215));
}

TEST_F(PlayerScreen, DraggingTheSliderSeeksAndPlaybackResumesWhereItWasLeft) {
    auto screen = show(MovieClip::numbered, 640, 480);
    tap(screen->playPauseButton());
    advance(0.5);
    UISlider& slider = screen->timeSlider();
    const CGRect track = slider.trackRect(slider.bounds());
    const CGRect thumb = slider.thumbRect(slider.bounds(), track, slider.value());
    // All points are worked out in window coordinates before the touch begins, because touches are
    // sent to the window and the thumb moves with the playback.
    const CGPoint from = slider.convertPointToView(thumb.center(), window.get());
    const CGPoint to =
        slider.convertPointToView({track.origin.x + track.size.width * 0.75, thumb.center().y}, window.get());
    touch(UITouchPhase::began, from);
    EXPECT_EQ(screen->player()->rate(), 0) << "playback pauses while the slider is held";
    touch(UITouchPhase::moved, to);
    settle(*screen);
    // Taken from the slider and not from the finger's position, since the value depends on how the
    // track and thumb are laid out. Three quarters of 12 seconds is about 9, hence the loose bound
    // of 8 below.
    const double target = double(slider.value()) * screen->player()->duration();
    EXPECT_GT(target, 8);
    EXPECT_NEAR(screen->player()->currentTime(), target, 1e-6);
    // The small addition keeps a product that should be whole from falling a frame short:
    // 269.9999999 would otherwise give 269 instead of 270.
    EXPECT_EQ(numberOnScreen(drawn(), screen->videoRect()), int(std::floor(target * 30 + 1e-6)));
    touch(UITouchPhase::ended, to);
    // Playback was running when the drag began, so letting go starts it again.
    EXPECT_EQ(screen->player()->rate(), 1);
}

TEST_F(PlayerScreen, AClickAtTheVeryEndOfTheTrackWhilePlayingSeeksToTheEnd) {
    auto screen = show(MovieClip::numberedSilent, 640, 480);
    tap(screen->playPauseButton());
    advance(0.5);
    UISlider& slider = screen->timeSlider();
    const CGRect track = slider.trackRect(slider.bounds());
    // One point inside the right edge, so that the touch still hits the slider; the value must
    // nevertheless become exactly 1.
    window->tap(slider.convertPointToView({track.maxX() - 1, track.midY()}, window.get()));
    settle(*screen);
    EXPECT_EQ(slider.value(), 1);
    EXPECT_EQ(screen->player()->currentTime(), screen->player()->duration()) << "not back at 0:00";
    // Playback was running before the click, but at the end there is nothing left to resume.
    // Restarting here would send the movie back to its beginning.
    EXPECT_EQ(screen->player()->rate(), 0);
    EXPECT_EQ(screen->elapsedTimeLabel().text(), "0:12");
    EXPECT_TRUE(showsGlyph(screen->playPauseButton(), 0xF215));
}

TEST_F(PlayerScreen, SpacePlaysAndPausesAndTheArrowsStepWithinTheMovie) {
    auto screen = show(MovieClip::numbered, 640, 480);
    const UIKeyPress space{" ", " ", 0}, left{UIKeyInput::leftArrow, "", 0},
        right{UIKeyInput::rightArrow, "", 0};
    EXPECT_TRUE(window->sendKey(space));
    EXPECT_EQ(screen->player()->rate(), 1);
    EXPECT_TRUE(window->sendKey(space));
    EXPECT_EQ(screen->player()->rate(), 0);
    // Each arrow moves by five seconds and stops at the ends: 10 + 5 gives 12, the duration, and 2
    // - 5 gives 0. The way back starts from the clamped time, so 12 is followed by 7 and not by
    // 10.
    const std::vector<std::pair<UIKeyPress, double>> steps{{right, 5}, {right, 10}, {right, 12},
                                                           {left, 7},  {left, 2},   {left, 0}};
    for (const auto& [key, time] : steps) {
        EXPECT_TRUE(window->sendKey(key));
        // Each step counts from the time the one before it reached, so a seek has to be finished
        // before the next key is sent.
        settle(*screen);
        EXPECT_NEAR(screen->player()->currentTime(), time, 1e-6);
    }
    EXPECT_EQ(screen->elapsedTimeLabel().text(), "0:00");
}

TEST_F(PlayerScreen, AtTheEndThePlayButtonStartsAgainFromTheBeginning) {
    auto screen = show(MovieClip::numberedSilent, 640, 480);
    tap(screen->playPauseButton());
    // Half a second more than the movie lasts, so playback runs into its end and stops by itself.
    advance(12.5);
    EXPECT_EQ(screen->player()->rate(), 0);
    EXPECT_TRUE(showsGlyph(screen->playPauseButton(), 0xF215));
    EXPECT_EQ(screen->timeSlider().value(), 1);
    tap(screen->playPauseButton());
    EXPECT_EQ(screen->player()->rate(), 1);
    // Exactly zero, because the clock has not been advanced since the tap that started the movie
    // again.
    EXPECT_EQ(screen->player()->currentTime(), 0);
}

TEST_F(PlayerScreen, ARotatedMovieStandsUprightInATallWindow) {
    auto screen = show(MovieClip::numberedRotated, 360, 800);
    // Upright the movie is 1080 by 1920, so a width of 360 gives a height of 640, which fits into
    // 800. Without the rotation the proportion would be the inverse.
    const CGRect video = screen->videoRect();
    EXPECT_NEAR(video.size.width / video.size.height, 1080.0 / 1920.0, 1e-6);
    EXPECT_EQ(video.size.width, 360);
    screen->player()->seekToTime(6.2);
    settle(*screen);
    // Frame 186 is 6.2 seconds at 30 pictures a second. The last argument has the number read in
    // the upright layout.
    EXPECT_EQ(numberOnScreen(drawn(), video, true), 186);
}

TEST_F(PlayerScreen, AMovieThatCannotBePlayedSaysSoAndItsControlsDoNothing) {
    auto screen = show(MovieClip::truncated, 640, 480);
    EXPECT_FALSE(screen->messageLabel().isHidden());
    // Only the beginning is compared, so more text may follow the sentence.
    EXPECT_EQ(screen->messageLabel().text().rfind("The video cannot be played.", 0), 0u);
    EXPECT_FALSE(screen->playPauseButton().isEnabled());
    tap(screen->playPauseButton());
    // Time passes after the tap, so a start that was merely delayed would be noticed as well.
    advance(1);
    EXPECT_EQ(screen->player()->rate(), 0);
    EXPECT_FALSE(screen->picture());
}

TEST_F(PlayerScreen, Screenshot) {
    auto screen = show(MovieClip::numbered, 800, 450);
    screen->player()->seekToTime(4.5);
    settle(*screen);
    // Draws at two pixels per point, 1600 × 900 in all. The check covers only whether the image
    // was produced; its content is not compared with anything.
    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "movie-player.png", 2));
}
