// The video after-export screens (both looks) and the restyled audio one.

#include "EngineTestRig.h"

#include "AVFoundation/AVPlayer.h"
#include "OVBasePackage/Advertiser/VideoDisplaySize.h"
#include "OVBasePackage/Published/OVAudioPublishedV2ViewController.h"
#include "OVBasePackage/Published/OVPublishedPresentation.h"
#include "OVBasePackage/Published/OVPublishedTheme.h"
#include "OVBasePackage/Published/OVVideoPublishedV2ViewController.h"
#include "UIKit/Controllers/AVPlayerViewController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Pickers/FileDialogs.h"
#include "UIKit/Text/IconFont.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"
#include "support/MovieClips.h"
#include "support/ScreenshotFolder.h"

#include <gtest/gtest.h>

using namespace UIKit;
using namespace OVBasePackage;
using Config = OVPublishedButtonConfig;
using TestSupport::advance;
using TestSupport::MovieClip;
using TestSupport::runUntilIdle;

namespace {

// The divisor is 255.0 and not 255, because integer division would turn each of the three
// components into 0.
const UIColor navigationBlue(50 / 255.0, 123 / 255.0, 246 / 255.0);
// The application's buttons after a video export.
const std::vector<Config> videoButtons{Config::saveToDisk, Config::saveInPhotos, Config::purlow,
                                       Config::lumvane,    Config::share,        Config::transcribeFromVideo};
// Runs in the same order as videoButtons: entry k is the title expected on the button made from
// configuration k, so saveInPhotos at index 1 goes with "Save in Videos Folder". A button added to
// one list needs its title at the same index in the other.
const std::vector<std::string> videoTitles{
    "Save to Files", "Save in Videos Folder", "Denoise w/ Purlow", "Add Reverb w/ Lumvane",
    "Share",         "Transcribe to Text"};

using Presenter = void (*)(UIViewController&, OVPublishedRequest);

// Holds what differs between the two looks: the function that presents the screen and the
// storyboard identifier expected afterwards. Both presenters share one signature, so a test can
// loop over the looks and run the same checks on each.
struct Look {
    const char* name;
    Presenter present;
    const char* scene;
};
const Look plainLook{"plain", presentVideoPublished, "VideoPublishedVC"};
const Look restyledLook{"restyled", presentVideoPublishedV2, "VideoPublishedV2VC"};

// The colour a pattern colour's image has at a fraction of its width, half way down.
UIColor patternColourAt(const UIColor& pattern, double fraction) {
    if (!pattern.pattern())
        return UIColor::clearColor();
    const UIImage& image = *pattern.pattern();
    // A fraction of 1 would land one pixel past the right edge, so the column is limited to the
    // last one. In an image 200 pixels wide, 0.5 reads column 100 and 1 reads column 199.
    return image.pixelColor(std::min(image.pixelWidth() - 1, int(fraction * image.pixelWidth())),
                            image.pixelHeight() / 2);
}
// A gradient's outermost pixel need not hold the exact end colour, so each component may be off by
// just under 0.03, about 7 steps of 255. Alpha isn't compared.
bool near(const UIColor& a, const UIColor& b) {
    return std::fabs(a.red() - b.red()) < 0.03 && std::fabs(a.green() - b.green()) < 0.03 &&
           std::fabs(a.blue() - b.blue()) < 0.03;
}

class PublishedScreens : public ::testing::Test {
protected:
    PublishedScreens() {
        // This setting is static and so shared by the players; it is cleared here, before a test
        // body creates one.
        AVFoundation::AVPlayer::setSoundOutputFactory(nullptr);
        UIViewController::setRootViewController(*window, host);
    }
    // The body runs while the members still exist. The root controller is taken off first, then
    // the work still queued is drained with the rig alive. Clearing the responder keeps the answer
    // one test installs from reaching the next.
    ~PublishedScreens() override {
        UIViewController::setRootViewController(*window, nullptr);
        runUntilIdle();
        FileDialogs::setResponder(nullptr);
    }

    template <typename Screen = OVVideoPublishedViewController>
    std::shared_ptr<Screen> presentVideo(const Look& look, const Foundation::URL& video,
                                         std::function<void()> closeHandler = nullptr) {
        // The request is filled by position, so the order must follow the fields of
        // OVPublishedRequest. The tone arrives as transcriptionUrl, the video's address as
        // outputUrlString and its last path component as exportName.
        look.present(*host, {videoButtons, "", "velmora_pro", "key-7", tone, video.absoluteString(),
                             video.lastPathComponent(), nullptr, navigationBlue, UIColor::whiteColor(),
                             std::move(closeHandler)});
        return settle<Screen>();
    }
    std::shared_ptr<OVVideoPublishedViewController>
    presentVideo(const Look& look, MovieClip clip, std::function<void()> closeHandler = nullptr) {
        const auto file = TestSupport::movieClip(clip);
        // A failed expectation is recorded but doesn't stop the function, so an empty path would
        // still be passed on to the overload above.
        EXPECT_FALSE(file.empty()) << "ffmpeg could not make the clip";
        return presentVideo(look, Foundation::URL::fileURL(file.string()), std::move(closeHandler));
    }
    // The screen the host presents, once its presentation and first picture are done.
    template <typename Screen> std::shared_ptr<Screen> settle() {
        // Time moves before the cast so that the presentation is over; layout and the queued work
        // follow, so frames and the first picture can be read once this returns. A test that has
        // to see the start of a fade can't use this function.
        advance(1);
        auto screen = std::dynamic_pointer_cast<Screen>(host->presentedViewController());
        // ASSERT_TRUE only works in functions returning void. Here a missing or differently typed
        // screen is reported and null goes back to the caller.
        EXPECT_TRUE(screen);
        window->layoutIfNeeded();
        runUntilIdle();
        return screen;
    }
    void resize(CGFloat width, CGFloat height) {
        window->setFrame({0, 0, width, height});
        window->layoutIfNeeded();
        runUntilIdle();
    }
    void tapButton(UIView& button) {
        // The tap enters at the window, as a user's would, so the button's centre is converted
        // from its own coordinates to the window's first.
        window->tap(button.convertPointToView(button.bounds().center(), window.get()));
    }
    // The frame number the window shows in the player's picture.
    int numberShown(OVVideoPublishedViewController& screen) {
        auto& player = *screen.embeddedViewController;
        const CGRect video = player.pictureView().convertRectToView(player.videoRect(), window.get());
        // Drawing at scale 1 makes one point one pixel, which lets the video's rectangle in window
        // coordinates serve directly as pixel offsets below.
        const UIImage drawn = renderViewToImage(*window, 1);
        TestSupport::BGRAPicture part;
        part.width = int(video.size.width);
        part.height = int(video.size.height);
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x) {
                const UIColor c = drawn.pixelColor(int(video.origin.x) + x, int(video.origin.y) + y);
                // The reader takes bytes in blue, green, red, alpha order, with alpha fixed at
                // opaque. Rows are appended without padding, which is why the stride passed below
                // is the width times 4.
                part.pixels.insert(part.pixels.end(), {uint8_t(c.blue() * 255), uint8_t(c.green() * 255),
                                                       uint8_t(c.red() * 255), 255});
            }
        return TestSupport::frameNumberShown(part.pixels.data(), part.width, part.height, part.width * 4);
    }

    // Declared first because tone is written through it, and because members are destroyed in
    // reverse order: the rig outlives the window and the host.
    EngineTestRig rig;
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{0, 0, 1280, 800});
    std::shared_ptr<UIViewController> host = std::make_shared<UIViewController>();
    Foundation::URL tone = rig.writeTone("Final Mix.wav", 2.0);
};

} // namespace

TEST_F(PublishedScreens, PresentingAVideoFillsTheScreenInEitherLook) {
    for (const Look& look : {plainLook, restyledLook}) {
        SCOPED_TRACE(look.name);
        auto screen = presentVideo(look, MovieClip::numbered);
        EXPECT_EQ(screen->storyboardIdentifier(), look.scene);
        EXPECT_EQ(screen->modalPresentationStyle, UIModalPresentationStyle::overCurrentContext);
        EXPECT_EQ(screen->modalTransitionStyle, UIModalTransitionStyle::crossDissolve);
        EXPECT_EQ(screen->titleLabel->text(), "Video Successfully Generated!");
        EXPECT_EQ(screen->closeButton->currentTitle(), "Close");
        EXPECT_EQ(screen->transcriptionUrl, tone);
        EXPECT_EQ(screen->exportName, "numbered-v1.mp4");
        for (std::size_t k = 0; k < videoTitles.size(); ++k) {
            EXPECT_FALSE(screen->buttons[k]->isHidden());
            EXPECT_EQ(screen->buttons[k]->currentTitle(), videoTitles[k]);
        }
        // The player is embedded, holds the video and waits for the user to start it.
        ASSERT_TRUE(screen->embeddedViewController);
        const auto& player = screen->embeddedViewController->player();
        ASSERT_TRUE(player);
        EXPECT_EQ(player->url().absoluteString(), screen->outputUrlString);
        EXPECT_EQ(player->rate(), 0);
        EXPECT_EQ(screen->embeddedViewController->parent(), screen.get());
        EXPECT_EQ(screen->embeddedViewController->view().superview(), screen->embedContainerView.get());
        // Read from the drawn window and not from the player's clock, so it also proves that the
        // first picture reached the screen although nothing is playing.
        EXPECT_EQ(numberShown(*screen), 0);
        // Both looks are presented by the same host, so this screen has to be gone before the next
        // pass presents its own.
        screen->closeTapped();
        advance(1);
    }
    // A given title replaces the default one.
    plainLook.present(*host, {.title = "Done!", .exportUrlString = "file:///nowhere.m4v"});
    auto titled = settle<OVVideoPublishedViewController>();
    EXPECT_EQ(titled->titleLabel->text(), "Done!");
    // The request names no colours, and the button then falls back to black. The file it points to
    // need not exist for the screen to come up.
    EXPECT_EQ(titled->buttons[0]->backgroundColor(), UIColor::blackColor());
}

TEST_F(PublishedScreens, TheContainerTakesTheVideosProportions) {
    struct Case {
        const char* name;
        std::string url;
        // Width divided by height. The upright portrait clip gives 1080 / 1920 = 0.5625; without a
        // video track to measure, 16 / 9 is expected.
        double multiplier;
    };
    const auto clip = [](MovieClip c) {
        return Foundation::URL::fileURL(TestSupport::movieClip(c).string()).absoluteString();
    };
    // A portrait recording stored on its side (1920 × 1080 with a quarter turn) stands 1080 × 1920.
    for (const Case& c :
         {Case{"landscape", clip(MovieClip::numbered), 1920.0 / 1080},
          Case{"portrait", clip(MovieClip::numberedRotated), 0.5625},
          Case{"no video track", tone.absoluteString(), 16.0 / 9}, Case{"no URL", "", 16.0 / 9}}) {
        SCOPED_TRACE(c.name);
        for (const Look& look : {plainLook, restyledLook}) {
            look.present(*host, {videoButtons, "", "", "", tone, c.url, "clip", nullptr, std::nullopt,
                                 std::nullopt, nullptr});
            auto screen = settle<OVVideoPublishedViewController>();
            const auto& aspect = screen->aspectRatioConstraint;
            ASSERT_TRUE(aspect);
            EXPECT_NEAR(aspect->multiplier(), c.multiplier, 1e-9) << look.name;
            // With a constant of 0 the constraint reads width = multiplier × height, with nothing
            // added, so the proportions hold at any size.
            EXPECT_EQ(aspect->constant(), 0);
            EXPECT_EQ(aspect->firstItem(), screen->embedContainerView.get());
            EXPECT_EQ(aspect->secondItem(), screen->embedContainerView.get());
            EXPECT_EQ(aspect->firstAttribute(), NSLayoutAttribute::width);
            EXPECT_EQ(aspect->secondAttribute(), NSLayoutAttribute::height);
            // Installed on the container, in place of the one before: its only constraint between
            // its own width and height.
            std::vector<ConstraintRef> proportions;
            for (const auto& constraint : screen->embedContainerView->constraints())
                if (constraint->firstItem() == constraint->secondItem())
                    proportions.push_back(constraint);
            EXPECT_EQ(proportions, std::vector<ConstraintRef>{aspect});
            // The constraint's values alone don't show that layout obeys it, so the resulting
            // frame is measured in a wide and a narrow window. At 16 / 9 a container 360 wide has
            // to be 202.5 high; one point of difference is allowed for rounding.
            for (const auto size : {CGSize{1280, 800}, CGSize{420, 800}}) {
                resize(size.width, size.height);
                const CGRect frame = screen->embedContainerView->frame();
                EXPECT_NEAR(frame.size.width, frame.size.height * c.multiplier, 1.0) << size.width;
            }
            // The audio file still gets an embedded player, although it has no picture to take
            // proportions from. Only the case without a URL goes without one.
            EXPECT_EQ(bool(screen->embeddedViewController), !c.url.empty());
            screen->closeTapped();
            advance(1);
            // Undoes the narrow size, so that the next screen is presented in the window size the
            // fixture starts with.
            resize(1280, 800);
        }
    }
}

TEST_F(PublishedScreens, TheDisplaySizeIsTheUprightSizeOfTheFirstVideoTrack) {
    const auto size = [](MovieClip c) {
        return videoDisplaySize(Foundation::URL::fileURL(TestSupport::movieClip(c).string()));
    };
    EXPECT_EQ(size(MovieClip::numbered), (AVFoundation::AVSize{1920, 1080}));
    EXPECT_EQ(size(MovieClip::numberedRotated), (AVFoundation::AVSize{1080, 1920}));
    // Audio alone, a file that doesn't exist and a clip cut short all yield no size instead of a
    // zero one, which leaves the choice of a fallback to the caller.
    EXPECT_FALSE(videoDisplaySize(tone));
    EXPECT_FALSE(videoDisplaySize(Foundation::URL::fileURL((rig.folder / "missing.m4v").string())));
    EXPECT_FALSE(size(MovieClip::truncated));
}

TEST_F(PublishedScreens, TheVideoPlaysOnTheScreen) {
    auto screen = presentVideo(plainLook, MovieClip::numbered);
    auto& player = *screen->embeddedViewController;
    tapButton(player.playPauseButton());
    // 120 steps of 1/60 second add up to 2 seconds, the time expected below.
    for (int frame = 0; frame < 120; ++frame)
        advance(1.0 / 60);
    const double t = player.player()->currentTime();
    EXPECT_NEAR(t, 2.0, 1e-6);
    // The clip counts 30 frames a second, so 2.0 seconds shows frame 60. The small addition keeps
    // a clock that sums to 1.9999999 from being rounded down to 59.
    EXPECT_EQ(numberShown(*screen), int(std::floor(t * 30 + 1e-6)));
    EXPECT_EQ(player.elapsedTimeLabel().text(), "0:02");
}

TEST_F(PublishedScreens, ClosingPausesThePlayerThenCallsTheHandlerThenDismisses) {
    for (const Look& look : {plainLook, restyledLook}) {
        SCOPED_TRACE(look.name);
        std::vector<std::string> order;
        // Declared ahead of the call because the handler captures it by reference. It is still
        // null while the screen is being presented and is set by the time the close button runs
        // the handler.
        std::shared_ptr<OVVideoPublishedViewController> screen;
        screen = presentVideo(look, MovieClip::numbered, [&] {
            order.push_back(std::string("handler, playing ") +
                            (screen->embeddedViewController->player()->rate() > 0 ? "yes" : "no") +
                            ", dismissing " + (screen->isBeingDismissed() ? "yes" : "no"));
        });
        tapButton(screen->embeddedViewController->playPauseButton());
        advance(0.5);
        // Without a playing video the "playing no" below would hold even if closing never paused
        // anything.
        ASSERT_EQ(screen->embeddedViewController->player()->rate(), 1);
        tapButton(*screen->closeButton);
        // Checked before time moves on: the handler has run within the tap itself, after the pause
        // and before the dismissal began.
        EXPECT_EQ(order, std::vector<std::string>{"handler, playing no, dismissing no"});
        advance(1);
        EXPECT_FALSE(host->presentedViewController());
        // The finished dismissal must not have called the handler a second time.
        EXPECT_EQ(order.size(), 1u);
    }
}

TEST_F(PublishedScreens, SpacePlaysAndPausesTheVideoAndTheArrowsStepThroughItInEitherLook) {
    const UIKeyPress space{" ", " ", 0}, left{UIKeyInput::leftArrow, "", 0},
        right{UIKeyInput::rightArrow, "", 0};
    for (const Look& look : {plainLook, restyledLook}) {
        SCOPED_TRACE(look.name);
        auto screen = presentVideo(look, MovieClip::numbered);
        const auto& player = screen->embeddedViewController->player();
        // The result tells that the key was handled. Two presses take the rate from 0 to 1 and
        // back, so the arrows below act on a paused video whose time doesn't drift.
        EXPECT_TRUE(window->sendKey(space));
        EXPECT_EQ(player->rate(), 1);
        EXPECT_TRUE(window->sendKey(space));
        EXPECT_EQ(player->rate(), 0);
        const double start = player->currentTime();
        EXPECT_TRUE(window->sendKey(right));
        // The tolerance of 0.05 seconds is about one and a half frames at 30 a second, room for a
        // seek that lands on a frame boundary. The left arrow then has to undo the same step.
        EXPECT_NEAR(player->currentTime(), start + AVPlayerViewController::keyStep, 0.05);
        EXPECT_TRUE(window->sendKey(left));
        EXPECT_NEAR(player->currentTime(), start, 0.05);
        screen->closeTapped();
        advance(1);
    }
}

TEST_F(PublishedScreens, SavingPausesTheVideo) {
    // Answers each file dialog at once with a default-constructed answer, so saving never waits
    // for a user.
    FileDialogs::setResponder([](const FileDialogRequest&) { return FileDialogAnswer{}; });
    auto screen = presentVideo(plainLook, MovieClip::numbered);
    const auto& player = screen->embeddedViewController->player();
    for (const auto save :
         {&OVPublishedBaseViewController::saveToDisk, &OVPublishedBaseViewController::saveInPhotos}) {
        // Started again on each pass, since the save before left the video paused and the check
        // would otherwise pass by itself.
        player->play();
        advance(0.2);
        ((*screen).*save)();
        EXPECT_EQ(player->rate(), 0);
        advance(1);
        // Saving may leave something presented over the screen. It is dismissed one at a time,
        // with time to finish in between, so the second save starts from the bare screen.
        while (auto presented = screen->presentedViewController()) {
            presented->dismiss(false);
            advance(1);
        }
    }
}

TEST_F(PublishedScreens, TheRestyledVideoScreenFadesItsPanelInAndDrawsTheThemesGradients) {
    restyledLook.present(
        *host,
        {videoButtons, "", "", "", tone,
         Foundation::URL::fileURL(TestSupport::movieClip(MovieClip::numbered).string()).absoluteString(),
         "clip", nullptr, navigationBlue, UIColor::whiteColor(), nullptr});
    // Fetched directly and not through settle(), which moves the clock by a second: the panel
    // would already be opaque and its starting alpha of 0 could not be seen.
    auto screen =
        std::dynamic_pointer_cast<OVVideoPublishedV2ViewController>(host->presentedViewController());
    ASSERT_TRUE(screen);
    // Builds the view without moving time, so the panel can be inspected before its fade.
    screen->loadViewIfNeeded();
    const auto& panel = *screen->containerView;
    EXPECT_EQ(panel.backgroundColor(), UIColor::blackColor());
    EXPECT_EQ(panel.layer().borderWidth(), 1.0);
    EXPECT_EQ(panel.layer().cornerRadius(), 10.0);
    EXPECT_EQ(panel.alpha(), 0);
    EXPECT_TRUE(screen->embedContainerView->isDescendantOf(&panel));
    advance(1);
    EXPECT_EQ(panel.alpha(), 1);
    for (const auto& button : screen->buttons) {
        // The gradient border is a pattern colour, an image used as paint. Fraction 0 samples its
        // left column and 1 its right, which should hold the gradient's two end colours.
        const UIColor border = button->layer().borderColor();
        EXPECT_TRUE(near(patternColourAt(border, 0), OVPublishedTheme::purple()));
        EXPECT_TRUE(near(patternColourAt(border, 1), OVPublishedTheme::cyan()));
        EXPECT_EQ(button->titleColorForState(UIControlStateNormal), UIColor::whiteColor());
        EXPECT_EQ(button->backgroundColor(), UIColor::clearColor());
        EXPECT_EQ(button->layer().borderWidth(), 1.0);
        EXPECT_EQ(button->layer().cornerRadius(), 5.0);
    }
    EXPECT_TRUE(near(patternColourAt(screen->titleLabel->textColor(), 0), OVPublishedTheme::violet()));
    EXPECT_TRUE(near(patternColourAt(screen->titleLabel->textColor(), 1), OVPublishedTheme::cyan()));
    // A wider window draws the gradients again over the new sizes.
    const auto before = screen->buttons[0]->layer().borderColor().pattern();
    resize(1400, 800);
    EXPECT_NE(screen->buttons[0]->layer().borderColor().pattern(), before);
    // The image must match the button's new bounds, because a pattern smaller than its area
    // repeats and would start the gradient over.
    EXPECT_EQ(screen->buttons[0]->layer().borderColor().pattern()->size(), screen->buttons[0]->bounds().size);
}

TEST_F(PublishedScreens, TheRestyledAudioScreenFadesItsPanelInAndDrawsTheThemesGradients) {
    // Set before presenting, so the screen's first layout already happens at the narrow size.
    window->setFrame({0, 0, 420, 700});
    presentAudioPublishedV2(*host, {videoButtons, "", "", "", tone, tone.absoluteString(), "Final Mix.wav",
                                    nullptr, navigationBlue, UIColor::whiteColor(), nullptr});
    auto screen =
        std::dynamic_pointer_cast<OVAudioPublishedV2ViewController>(host->presentedViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->storyboardIdentifier(), "AudioPublishedV2VC");
    screen->loadViewIfNeeded();
    EXPECT_EQ(screen->titleLabel->text(), "Here is Your Mix!");
    const auto& panel = *screen->containerView;
    EXPECT_EQ(panel.backgroundColor(), UIColor::blackColor());
    EXPECT_EQ(panel.layer().cornerRadius(), 10.0);
    EXPECT_EQ(panel.alpha(), 0);
    EXPECT_EQ(screen->audioView->superview(), &panel);
    EXPECT_EQ(screen->audioView->layer().borderColor(), OVPublishedTheme::cyan().withAlphaComponent(0.3));
    EXPECT_EQ(screen->audioView->backgroundColor(), UIColor::clearColor());
    advance(1);
    window->layoutIfNeeded();
    EXPECT_EQ(panel.alpha(), 1);
    const auto& play = *screen->playButton;
    EXPECT_EQ(play.layer().borderWidth(), 2.0);
    EXPECT_TRUE(near(patternColourAt(play.layer().borderColor(), 0), OVPublishedTheme::violet()));
    EXPECT_TRUE(near(patternColourAt(play.layer().borderColor(), 1), OVPublishedTheme::cyan()));
    EXPECT_EQ(screen->progressSlider->minimumTrackTintColor(), OVPublishedTheme::violet());
    // The expected icon is rebuilt from the button's laid-out height, half of it being the icon's
    // size: a button 60 high takes a 30-point icon. Comparing the encoded bytes checks glyph, size
    // and colour together.
    EXPECT_EQ(play.imageForState(UIControlStateNormal).pngData(),
              iconFontImage(0xF215, 0.5 * play.frame().size.height, OVPublishedTheme::cyan()).pngData());
    for (const auto& button : screen->buttons) {
        EXPECT_TRUE(near(patternColourAt(button->layer().borderColor(), 0), OVPublishedTheme::purple()));
        EXPECT_EQ(button->layer().cornerRadius(), 5.0);
    }
    EXPECT_TRUE(near(patternColourAt(screen->titleLabel->textColor(), 1), OVPublishedTheme::cyan()));
    // The player's parts sit inside its frame.
    const CGRect frame = screen->audioView->bounds();
    EXPECT_LE(screen->durationLabel->frame().maxX(), frame.maxX());
    EXPECT_LE(screen->progressSlider->frame().maxX(), frame.maxX());
}

TEST_F(PublishedScreens, Screenshots) {
    struct Shot {
        const char* file;
        // A reference is enough here, as both looks are constants that live as long as the
        // program.
        const Look& look;
        MovieClip clip;
        CGSize window;
    };
    for (const Shot& shot :
         {Shot{"video-published-landscape.png", plainLook, MovieClip::numbered, {1280, 800}},
          Shot{"video-published-portrait.png", plainLook, MovieClip::numberedRotated, {1280, 800}},
          Shot{"video-published-narrow.png", plainLook, MovieClip::numbered, {420, 860}},
          Shot{"video-published-v2.png", restyledLook, MovieClip::numbered, {1280, 800}}}) {
        resize(shot.window.width, shot.window.height);
        auto screen = presentVideo(shot.look, shot.clip);
        // At 30 frames a second this is frame 135, so the shot shows a picture from within the
        // clip and not its first frame. The queued work has to run before the window is drawn.
        screen->embeddedViewController->player()->seekToTime(4.5);
        runUntilIdle();
        advance(0.1);
        EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / shot.file, 1)) << shot.file;
        screen->closeTapped();
        advance(1);
    }
    resize(420, 700);
    presentAudioPublishedV2(*host, {videoButtons, "", "", "", tone, tone.absoluteString(), "Final Mix.wav",
                                    nullptr, navigationBlue, UIColor::whiteColor(), nullptr});
    // The returned screen isn't needed; the call waits out the fade and checks the type, so the
    // panel is fully visible in the picture.
    settle<OVAudioPublishedV2ViewController>();
    // Scale 2 turns the 420 × 700 window into a picture of 840 × 1400 pixels.
    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "audio-published-v2.png", 2));
}
