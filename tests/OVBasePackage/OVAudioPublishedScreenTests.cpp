/*
 * Drives the screen shown after an export through a real window: it is presented on a host
 * controller, then tapped, dragged and sent keys. Sound moves only when the collected devices are
 * pulled, while animations, timers and overlays move only when the test clock is advanced, so a
 * test often needs both before it checks a label. Results are read from the screen, the log, the
 * pasteboard, the files on disk and the review requests. The fixture sets application-wide state
 * before each test and takes it down afterwards.
 */
#include "EngineTestRig.h"

#include "Foundation/RuntimeSettings.h"
#include "OVBasePackage/Published/OVAudioPublishedViewController.h"
#include "OVBasePackage/Published/OVPublishedPresentation.h"
#include "OVBasePackage/Transcription/OVTranscriptionViewController.h"
#include "OVBasePackage/UI/Overlays/OverlayElements.h"
#include "Services/StoreReview.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Pickers/FileDialogs.h"
#include "UIKit/Sharing/UIActivityViewController.h"
#include "UIKit/Sharing/UIPasteboard.h"
#include "UIKit/Text/IconFont.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"
#include "support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace UIKit;
using namespace OVBasePackage;
using Config = OVPublishedButtonConfig;
using TestSupport::advance;
using TestSupport::runUntilIdle;

namespace {

const UIColor navigationBlue(50 / 255.0, 123 / 255.0, 246 / 255.0);
// The order matters: tests tap these buttons by position, from 0 for saving to files, 1 for
// sharing and 2 to 4 for the sibling applications, up to 5 for transcribing.
const std::vector<Config> applicationButtons{Config::saveToDisk,      Config::share,
                                             Config::oskel,           Config::tvremix,
                                             Config::tavikmultitrack, Config::transcribeFromAudio};

// Reads bytes unchanged, so audio files can be compared exactly. A file that can't be opened
// yields an empty string, not an error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AudioPublishedTest : public ::testing::Test {
protected:
    AudioPublishedTest() {
        UIViewController::setRootViewController(*window, host);
        // The review prompt goes to the foreground window.
        UIApplication::shared().delegate = std::make_shared<UIApplicationDelegate>();
        UIApplication::shared().delegate->window = window;
        UIApplication::shared().becomeActive();
        // The list of requests is shared by the whole process, so it is emptied here to let each
        // test count from zero.
        Services::SKStoreReviewController::resetRequests();
        // Two seconds long; the expected duration text and the slider positions in the playback
        // test are worked out from this length.
        tone = rig.writeTone("Final Mix.wav", 2.0);
    }
    ~AudioPublishedTest() override {
        // The screens (and their players) go while the test's audio set-up still stands.
        UIViewController::setRootViewController(*window, nullptr);
        // Lets queued work from the removed screens finish while the window, the host and the rig
        // still exist.
        runUntilIdle();
        // Responders capture locals of a test body by reference, so none may stay installed for
        // the next test.
        FileDialogs::setResponder(nullptr);
        UIApplication::shared().resignActive();
        UIApplication::shared().delegate = nullptr;
    }

    // Presents the screen for `file` as the application does after an audio export.
    std::shared_ptr<OVAudioPublishedViewController> present(const std::vector<Config>& buttons,
                                                            const Foundation::URL& file,
                                                            std::function<void()> closeHandler = nullptr,
                                                            const std::string& title = "") {
        // One file supplies three arguments: the URL, its text form and its last path component,
        // which becomes the export name.
        presentAudioPublished(*host, {buttons, title, "velmora_pro", "key-7", file, file.absoluteString(),
                                      file.lastPathComponent(), nullptr, navigationBlue,
                                      UIColor::whiteColor(), std::move(closeHandler)});
        // Gives the presentation time to finish before the host is asked what it presents.
        advance(1);
        auto screen =
            std::dynamic_pointer_cast<OVAudioPublishedViewController>(host->presentedViewController());
        // An ASSERT can't be used in a function that returns a value, so a wrong or absent screen
        // is reported here and a null pointer still goes back to the caller.
        EXPECT_TRUE(screen);
        // Buttons need their final frames before a tap can be aimed at their centres.
        window->layoutIfNeeded();
        return screen;
    }
    std::shared_ptr<OVAudioPublishedViewController> present(const std::vector<Config>& buttons) {
        return present(buttons, tone);
    }

    void tapButton(UIButton& button) {
        // The tap goes through the window at the button's centre instead of calling the handler,
        // so whatever lies on top gets it first. The video saving test relies on this when an
        // overlay takes the click.
        window->tap(button.convertPointToView(button.bounds().center(), window.get()));
    }
    // Gives null both when nothing is presented and when the presented controller is of another
    // type, so callers assert the result before using it.
    template <typename Presented>
    static std::shared_ptr<Presented> presentedBy(UIViewController& controller) {
        return std::dynamic_pointer_cast<Presented>(controller.presentedViewController());
    }
    // An empty result stands for no overlay as well as for an overlay without this label, so
    // comparing with an empty string checks that the confirmation is gone.
    static std::string completionText(UIViewController& screen) {
        const auto overlay = OverlayElements::find(overlayHost(screen));
        return overlay.box && overlay.completionText ? overlay.completionText->text() : "";
    }
    static std::string completionSubText(UIViewController& screen) {
        const auto overlay = OverlayElements::find(overlayHost(screen));
        return overlay.box && overlay.completionSubText ? overlay.completionSubText->text() : "";
    }
    // The message must match as well: another overlay, or one without a message, does not count as
    // this loading state.
    static bool loadingShown(UIViewController& screen, const std::string& message) {
        const auto overlay = OverlayElements::find(overlayHost(screen));
        return overlay.box && overlay.message && overlay.message->text() == message;
    }
    // Whether the play button shows `glyph`, drawn as the screen draws it.
    static bool showsGlyph(const OVAudioPublishedViewController& screen, char32_t glyph) {
        // The comparison is on encoded image bytes, so size and colour have to agree too. The
        // glyph is drawn at three quarters of the button's height, and a different factor here
        // would fail even for the right glyph.
        const auto& button = *screen.playButton;
        return button.imageForState(UIControlStateNormal).pngData() ==
               iconFontImage(glyph, 0.75 * button.frame().size.height, screen.buttonColor).pngData();
    }
    // Renders `seconds` through the devices the screens' players play on.
    void pull(double seconds) {
        // Goes through every device made so far, including those of screens that have since
        // closed.
        for (const auto& device : made) {
            // Works in blocks of at most 512 frames at 44100 per second. Half a second is 22050
            // frames: 43 full blocks make 22016, and a last block of 34 completes it.
            for (int64_t left = std::llround(seconds * 44100); left > 0; left -= 512)
                device->pull(uint32_t(std::min<int64_t>(512, left)));
        }
        // Reaching the end of a file may queue work, so the queue is drained before the caller
        // checks the screen.
        runUntilIdle();
    }

    // Declared first, so it is built before the window and the host and destroyed after them.
    // Moving it down would take the audio set-up away while they still exist.
    EngineTestRig rig;
    // Shares ownership of the devices with the engines that asked for them, which keeps each one
    // available for pulling.
    std::vector<std::shared_ptr<AudioGraph::ManualDevice>> made;
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{0, 0, 420, 640});
    std::shared_ptr<UIViewController> host = std::make_shared<UIViewController>();
    Foundation::URL tone;

    // The test framework calls this after the constructor and before the test body, so the factory
    // is in place before a test presents its first screen.
    void SetUp() override {
        AudioGraph::AudioEngine::setDeviceFactory([this] {
            made.push_back(std::make_shared<AudioGraph::ManualDevice>());
            return made.back();
        });
    }
};

} // namespace

TEST_F(AudioPublishedTest, PresentingFillsTheScreenFromTheArguments) {
    auto screen = present(applicationButtons);
    EXPECT_EQ(screen->storyboardIdentifier(), "AudioPublishedVC");
    EXPECT_EQ(screen->modalPresentationStyle, UIModalPresentationStyle::overCurrentContext);
    EXPECT_EQ(screen->modalTransitionStyle, UIModalTransitionStyle::crossDissolve);
    EXPECT_EQ(screen->titleLabel->text(), "Audio Successfully Generated!");
    EXPECT_EQ(screen->closeButton->currentTitle(), "Close");
    EXPECT_EQ(screen->filename->text(), "Final Mix.wav");
    EXPECT_EQ(screen->durationLabel->text(), "00:02");
    EXPECT_EQ(screen->progressLabel->text(), "00:00");
    EXPECT_EQ(screen->transcriptionAppId, "velmora_pro");
    EXPECT_EQ(screen->exportName, "Final Mix.wav");
    const std::vector<std::string> titles{"Save to Files",
                                          "Share",
                                          "Create AI Video w/ OSKEL",
                                          "Split into Stems & Remix",
                                          "Export to Tavik MultiTrack",
                                          "Transcribe to Text"};
    for (std::size_t k = 0; k < titles.size(); ++k) {
        // The position in the list of titles is also the position of the button, so this checks
        // the order as well as the wording.
        const auto& button = *screen->buttons[k];
        EXPECT_FALSE(button.isHidden());
        EXPECT_EQ(button.currentTitle(), titles[k]);
        EXPECT_EQ(button.backgroundColor(), navigationBlue);
        EXPECT_EQ(button.titleColorForState(UIControlStateNormal), UIColor::whiteColor());
    }
    // Nothing has been started yet. In these tests 0xF215 is what the button shows while not
    // playing and 0xF210 while playing.
    EXPECT_TRUE(showsGlyph(*screen, 0xF215));

    // A given title replaces the default one.
    screen->closeTapped();
    // The first screen has to be gone before the same host presents the next one.
    advance(1);
    EXPECT_EQ(present({}, tone, nullptr, "Done!")->titleLabel->text(), "Done!");
}

TEST_F(AudioPublishedTest, TheListDecidesWhichButtonsShow) {
    struct Case {
        std::vector<Config> list;
        std::vector<std::string> shown; // titles of the visible buttons, top to bottom
    };
    // Buttons follow the order of the list and a repeated entry is shown twice. The last list has
    // eight entries but only six buttons become visible.
    const std::vector<Case> cases{
        {{}, {}},
        {{Config::share}, {"Share"}},
        {{Config::oskel, Config::oskel}, {"Create AI Video w/ OSKEL", "Create AI Video w/ OSKEL"}},
        {{Config::share, Config::saveToDisk, Config::saveInPhotos, Config::purlow, Config::lumvane,
          Config::tvvremix, Config::moskar, Config::tavik},
         {"Share", "Save to Files", "Save in Videos Folder", "Denoise w/ Purlow", "Add Reverb w/ Lumvane",
          "Record New Audio"}},
    };
    for (const auto& c : cases) {
        auto screen = present(c.list);
        std::vector<std::string> shown;
        // Unused buttons stay in the screen's list and are merely hidden, so they are skipped here
        // instead of being counted.
        for (const auto& button : screen->buttons)
            if (!button->isHidden())
                shown.push_back(button->currentTitle());
        EXPECT_EQ(shown, c.shown) << c.list.size() << " entries";
        // Frees the host for the next case.
        screen->closeTapped();
        advance(1);
    }
}

TEST(PublishedTimeText, MinuteFormUnlessTheFileRunsOverAnHour) {
    struct Case {
        double seconds;
        bool hourForm;
        const char* text;
    };
    // Fractions are cut off, not rounded: 59.9 gives 00:59 and 3599.99 gives 59:59. The caller
    // chooses the form, so even zero has an hour part when hours are asked for. As a worked case,
    // 3725 is one hour, two minutes and five seconds.
    for (const auto& c : {Case{0, false, "00:00"}, Case{59.9, false, "00:59"}, Case{75, false, "01:15"},
                          Case{3599.99, false, "59:59"}, Case{3725, true, "01:02:05"},
                          Case{3600.5, true, "01:00:00"}, Case{0, true, "00:00:00"}}) {
        EXPECT_EQ(publishedTimeText(c.seconds, c.hourForm), c.text) << c.seconds;
    }
}

TEST_F(AudioPublishedTest, PlaybackFollowsThePlayButtonTheSliderAndTheEnd) {
    auto screen = present(applicationButtons);
    ASSERT_TRUE(screen->player);

    tapButton(*screen->playButton);
    EXPECT_TRUE(screen->player->isPlaying());
    EXPECT_TRUE(screen->timer && screen->timer->isValid());
    EXPECT_TRUE(showsGlyph(*screen, 0xF210));
    // Pulling moves only the player. The short advance after it lets the screen's timer fire, and
    // that brings the slider to 0.5 out of 2 seconds, or 0.25.
    pull(0.5);
    advance(0.02);
    EXPECT_NEAR(screen->progressSlider->value(), 0.25, 0.02);

    // A drag while playing pauses, moves the position, and resumes on release; the thumb stays
    // under the finger while the labels follow.
    const auto& slider = *screen->progressSlider;
    // Touches are sent in window coordinates, so the helper below takes a fraction of the track
    // and converts the point from the slider's own space.
    const auto track = slider.trackRect(slider.bounds());
    auto at = [&](double fraction) {
        return slider.convertPointToView({track.origin.x + track.size.width * fraction, track.midY()},
                                         window.get());
    };
    // The drag has to begin on the thumb, so its centre is worked out from the slider's present
    // value.
    const auto thumb = slider.convertPointToView(
        slider.thumbRect(slider.bounds(), track, slider.value()).center(), window.get());
    window->sendTouch(UITouchPhase::began, thumb);
    EXPECT_FALSE(screen->player->isPlaying());
    // Remembers that the file was playing when the drag began, since the pause made for the drag
    // would otherwise hide it on release.
    EXPECT_TRUE(screen->shouldResume);
    window->sendTouch(UITouchPhase::moved, at(0.5));
    window->sendTouch(UITouchPhase::moved, at(0.75));
    // The value is read back from the slider rather than taken as 0.75, because where the thumb
    // ends up depends on the slider's own geometry.
    const float heldValue = slider.value();
    EXPECT_NEAR(screen->player->currentTime(), 2.0 * heldValue, 0.05);
    // Called by hand as a refresh in the middle of a drag. The thumb must not move, while the
    // label shows about 1.5 seconds cut down to 00:01.
    screen->updateProgress();
    EXPECT_EQ(slider.value(), heldValue);
    EXPECT_EQ(screen->progressLabel->text(), "00:01");
    window->sendTouch(UITouchPhase::ended, at(0.75));
    EXPECT_TRUE(screen->player->isPlaying());
    EXPECT_TRUE(screen->timer && screen->timer->isValid());

    // The end of the file: the play glyph, no timer, the position back at the start.
    pull(1.0);
    // The drag left about half a second of the file, so one second of pulling is enough to run
    // past its end.
    EXPECT_FALSE(screen->player->isPlaying());
    EXPECT_FALSE(screen->timer);
    EXPECT_TRUE(showsGlyph(*screen, 0xF215));
    EXPECT_EQ(screen->progressLabel->text(), "00:00");

    // A drag while paused only moves the position; play starts from there with one timer.
    screen->sliderStartDrag();
    // The handlers are called directly here. Half of the two second file must put the player at
    // 1.0, and as nothing was playing before the drag, the release must not start it.
    screen->progressSlider->setValue(0.5);
    screen->sliderValueChanged();
    screen->sliderStopDrag();
    EXPECT_FALSE(screen->player->isPlaying());
    EXPECT_NEAR(screen->player->currentTime(), 1.0, 1e-6);
    screen->playPauseTapped();
    // Held so that it can be examined after the screen has let go of it: pausing must invalidate
    // the timer, not just drop the pointer, or it could go on firing.
    const auto firstTimer = screen->timer;
    EXPECT_TRUE(screen->player->isPlaying());
    EXPECT_NEAR(screen->player->currentTime(), 1.0, 0.02);
    screen->playPauseTapped();
    EXPECT_FALSE(screen->timer);
    EXPECT_FALSE(firstTimer->isValid());
}

TEST_F(AudioPublishedTest, SpacePlaysAndPausesAndTheArrowsStepFiveSecondsWithinTheFile) {
    // Twelve seconds is not a multiple of five, so stepping forward meets the end part way through
    // a step.
    auto screen = present(applicationButtons, rig.writeTone("Long Mix.wav", 12.0));
    ASSERT_TRUE(screen->player);
    const UIKeyPress space{" ", " ", 0}, left{UIKeyInput::leftArrow, "", 0},
        right{UIKeyInput::rightArrow, "", 0};
    // The return value says that the key was handled, so each press checks both the routing and
    // the effect.
    EXPECT_TRUE(window->sendKey(space));
    EXPECT_TRUE(screen->player->isPlaying());
    EXPECT_TRUE(showsGlyph(*screen, 0xF210));
    EXPECT_TRUE(window->sendKey(space));
    EXPECT_FALSE(screen->player->isPlaying());
    EXPECT_TRUE(showsGlyph(*screen, 0xF215));
    const double start = screen->player->currentTime();
    struct Step {
        UIKeyPress key;
        double position;
        const char* shown;
    };
    // The third step right would reach 15 and is held at 12. Going left from there gives 7 and 2,
    // and the last step would reach -3 and is held at 0.
    for (const Step& step :
         {Step{right, start + 5, "00:05"}, Step{right, start + 10, "00:10"}, Step{right, 12, "00:12"},
          Step{left, 7, "00:07"}, Step{left, 2, "00:02"}, Step{left, 0, "00:00"}}) {
        EXPECT_TRUE(window->sendKey(step.key));
        EXPECT_NEAR(screen->player->currentTime(), step.position, 0.02) << step.shown;
        // No sound is pulled and the clock is not advanced, so the label and the slider must be
        // updated by the key press itself.
        EXPECT_EQ(screen->progressLabel->text(), step.shown);
        EXPECT_NEAR(screen->progressSlider->value(), step.position / 12, 0.01) << step.shown;
    }
    // Stepping moves the position of a paused file without starting it.
    EXPECT_FALSE(screen->player->isPlaying());
}

TEST_F(AudioPublishedTest, AFileThatCannotPlayLeavesTheButtonsWorking) {
    const auto broken = rig.folder / "broken.wav";
    std::ofstream(broken) << "not audio at all";
    auto screen = present({Config::tavik}, Foundation::URL::fileURL(broken.string()));
    // Failing to make a player is logged and leaves the pointer null, but the rest of the screen
    // is still filled in.
    EXPECT_FALSE(screen->player);
    EXPECT_TRUE(rig.logged("Failed to create player: "));
    EXPECT_EQ(screen->filename->text(), "broken.wav");
    // With no player there is nothing to start, so the button has to keep its play glyph.
    screen->playPauseTapped();
    EXPECT_TRUE(showsGlyph(*screen, 0xF215));
    tapButton(*screen->buttons[0]);
    EXPECT_TRUE(rig.logged("Sending to Tavik [not available yet]:  file://"));
    EXPECT_FALSE(screen->presentedViewController()) << "the row only writes its log line";
}

TEST_F(AudioPublishedTest, ClosingStopsPlaybackThenCallsTheHandlerThenDismisses) {
    std::vector<std::string> order;
    // Declared before the handler so that the handler can refer to it. It is filled in when
    // present returns, and the handler runs only later, on closing.
    std::shared_ptr<OVAudioPublishedViewController> screen;
    screen = present(applicationButtons, tone, [&] {
        order.push_back(std::string("handler, playing ") + (screen->player->isPlaying() ? "yes" : "no") +
                        ", dismissing " + (screen->isBeingDismissed() ? "yes" : "no"));
    });
    // Playback is started first; otherwise the handler's report that nothing is playing would
    // prove nothing about closing.
    screen->playPauseTapped();
    tapButton(*screen->closeButton);
    // Checked before the clock moves: the handler has already run, after the player was stopped
    // and before the dismissal began.
    EXPECT_EQ(order, std::vector<std::string>{"handler, playing no, dismissing no"});
    EXPECT_FALSE(screen->timer);
    advance(1);
    EXPECT_FALSE(host->presentedViewController());
    // Still one entry after the dismissal has finished, so its completion does not call the
    // handler a second time.
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(AudioPublishedTest, SaveToFilesCopiesTheFileThenConfirmsAndAsksForAReview) {
    const auto chosen = rig.folder / "Chosen";
    std::filesystem::create_directories(chosen);
    FileDialogRequest asked;
    // Answers the folder dialog without showing it, and keeps a copy of the request so its mode
    // can be checked afterwards.
    FileDialogs::setResponder([&](const FileDialogRequest& request) {
        asked = request;
        return FileDialogAnswer{chosen};
    });
    auto screen = present(applicationButtons);
    tapButton(*screen->buttons[0]);
    advance(1);
    EXPECT_EQ(asked.mode, FileDialogRequest::Mode::chooseSaveFolder);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two whole audio files.
    EXPECT_TRUE(readFile(chosen / "Final Mix.wav") == readFile(tone.path()));
    EXPECT_EQ(completionText(*screen), "Your File is Saved!");
    EXPECT_EQ(completionSubText(*screen), "Final Mix.wav in Chosen");
    EXPECT_EQ(Services::SKStoreReviewController::requests().size(), 1u);
    // That makes 2.5 seconds since the tap with the confirmation still up. Two more seconds bring
    // it to 4.5, by which time it must be gone.
    advance(1.5);
    EXPECT_EQ(completionText(*screen), "Your File is Saved!") << "it stays long enough to be read";
    advance(2);
    EXPECT_EQ(completionText(*screen), "");

    // Saving into the same folder again keeps the file there and says where the new one went.
    std::ofstream(chosen / "Final Mix.wav") << "the first episode";
    // The name is taken and its content now differs from the tone, so it shows whether the old
    // file survives. The copy goes to the next free name, with (2) before the extension.
    tapButton(*screen->buttons[0]);
    advance(1);
    EXPECT_EQ(readFile(chosen / "Final Mix.wav"), "the first episode");
    EXPECT_TRUE(readFile(chosen / "Final Mix (2).wav") == readFile(tone.path()));
    EXPECT_EQ(completionText(*screen), "Your File is Saved!");
    EXPECT_EQ(completionSubText(*screen), "Final Mix (2).wav in Chosen");
    EXPECT_TRUE(rig.logged("Saved to Files: " + (chosen / "Final Mix (2).wav").string()));
    // Waits out the confirmation by the screen's own constant, so the empty text checked next
    // can't be confused with this save.
    advance(OVPublishedBaseViewController::completionDelay + 0.5);

    // A cancelled picker shows nothing and asks for nothing.
    FileDialogs::setResponder([](const FileDialogRequest&) { return FileDialogAnswer{}; });
    // An answer without a folder stands for a cancelled dialog.
    screen->saveToDisk();
    advance(1);
    EXPECT_EQ(completionText(*screen), "");
    EXPECT_FALSE(screen->presentedViewController());
    // One request for each of the two completed saves and none for the cancelled one.
    EXPECT_EQ(Services::SKStoreReviewController::requests().size(), 2u);

    // A picker that returns no file at all is told apart.
    UIDocumentPickerViewController picker(std::vector{tone}, true);
    // Calls the picker callback directly with an empty list. Unlike a cancel, which stays silent,
    // this raises an alert with a single cancel button.
    screen->didPickDocuments(picker, {});
    advance(1);
    auto alert = presentedBy<UIAlertController>(*screen);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Document Picker Selection Failed");
    EXPECT_EQ(alert->message(), "No URLS were returned from the document picker");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->style(), UIAlertActionStyle::cancel);
}

// On the desktop the file dialog takes the focus from the window, which gets it back only after
// the dialog has closed: the review is asked for all the same, but not from a minimised window.
TEST_F(AudioPublishedTest, SaveToFilesAsksForAReviewWhileTheDialogStillHoldsTheFocus) {
    const auto chosen = rig.folder / "Chosen";
    std::filesystem::create_directories(chosen);
    FileDialogs::setResponder([&](const FileDialogRequest&) {
        // Imitates the dialog taking the focus. Nothing makes the application active again before
        // the save completes, so the request has to be made while it is inactive.
        UIApplication::shared().resignActive();
        return FileDialogAnswer{chosen};
    });
    auto screen = present(applicationButtons);
    tapButton(*screen->buttons[0]);
    advance(1);
    EXPECT_EQ(completionText(*screen), "Your File is Saved!");
    EXPECT_EQ(Services::SKStoreReviewController::requests().size(), 1u);

    // Inactive and in the background are different states: the save still runs here, but the count
    // of requests stays at 1.
    UIApplication::shared().enterBackground();
    screen->saveToDisk();
    advance(1);
    EXPECT_EQ(Services::SKStoreReviewController::requests().size(), 1u) << "no review asked while minimised";
    // Returns to the foreground first and then to active, leaving the state in which the fixture
    // expects to resign.
    UIApplication::shared().enterForeground();
    UIApplication::shared().becomeActive();
}

TEST_F(AudioPublishedTest, ACompletedShareConfirmsAndACancelledOneDoesNothing) {
    auto screen = present(applicationButtons);
    tapButton(*screen->buttons[1]);
    advance(1);
    auto sheet = presentedBy<UIActivityViewController>(*screen);
    ASSERT_TRUE(sheet);
    // The sheet is anchored to a point of no size in the middle of the 420 by 640 window.
    EXPECT_EQ(sheet->popoverPresentationController().sourceRect, CGRect(210, 320, 0, 0));
    sheet->choose(sheet->actions().back()); // Cancel
    advance(1);
    EXPECT_EQ(completionText(*screen), "");
    // Neither the confirmation nor the review request may appear unless the share was completed.
    EXPECT_TRUE(Services::SKStoreReviewController::requests().empty());

    screen->shareFile();
    advance(1);
    sheet = presentedBy<UIActivityViewController>(*screen);
    ASSERT_TRUE(sheet);
    // The action is looked up by its title, so the test does not depend on its place in the sheet.
    for (const auto& action : sheet->actions())
        if (action->title() == UIActivityViewController::copyLocationActivity)
            sheet->choose(action);
    advance(0.5);
    EXPECT_EQ(completionText(*screen), "Your File was Shared!");
    EXPECT_EQ(Services::SKStoreReviewController::requests().size(), 1u);
}

TEST_F(AudioPublishedTest, SiblingRowsHandTheFileOverAndPromptWhenTheSiblingIsMissing) {
    struct Case {
        std::size_t button;
        const char* logLine;
        const char* promptTitle;
    };
    // One screen serves all the cases, so each must leave it without a presented prompt.
    auto screen = present(applicationButtons);
    const std::string url = tone.absoluteString();
    for (const auto& c :
         {Case{2, "Sending to OSKEL: ", "Get OSKEL"}, Case{3, "Sending to TV Remix: ", "Get Tavik Remix"},
          Case{4, "Sending to TVMT: ", "Get Tavik MultiTrack"}}) {
        // Drops the lines of the case before, so a match can only come from this tap.
        rig.log.clear();
        tapButton(*screen->buttons[c.button]);
        advance(1);
        // Each log text already ends in a space and another is added here, so two spaces are
        // expected before the URL.
        std::string expected = std::string(c.logLine) + " " + url;
        // The remix row also logs the export name after the URL; the other two stop at the URL.
        if (c.button == 3)
            expected += " Final Mix.wav";
        EXPECT_TRUE(rig.logged(expected)) << expected;
        auto prompt = presentedBy<UIAlertController>(*screen);
        ASSERT_TRUE(prompt) << c.promptTitle;
        EXPECT_EQ(prompt->title, c.promptTitle);
        // The file itself is handed over, not its address: the size of the pasteboard data equals
        // the size of the file on disk.
        EXPECT_EQ(UIPasteboard::general().dataForPasteboardType("public.audio").front().size(),
                  std::filesystem::file_size(tone.path()));
        // Closes the prompt, which would otherwise stand between the next tap and the screen.
        prompt->choose(prompt->actions()[0]);
        advance(1);
    }
}

TEST_F(AudioPublishedTest, VideoRowsWorkBehindTheExportingOverlay) {
    const auto video = rig.folder / "clip.m4v";
    std::ofstream(video) << "movie bytes";
    auto screen = present({Config::lumvane, Config::tavikcamera}, Foundation::URL::fileURL(video.string()));
    tapButton(*screen->buttons[0]);
    // Checked before the clock moves, because the overlay has to appear with the tap and is gone a
    // second later, before the prompt is examined.
    EXPECT_TRUE(loadingShown(*screen, "Exporting"));
    advance(1);
    EXPECT_FALSE(OverlayElements::find(overlayHost(*screen)).box);
    EXPECT_TRUE(rig.logged("Sending to Lumvane: "));
    // Counts the items of the video type, not bytes: one file gives one item.
    EXPECT_EQ(UIPasteboard::general().dataForPasteboardType("public.video").size(), 1u);
    auto prompt = presentedBy<UIAlertController>(*screen);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title, "Get Lumvane");
    prompt->choose(prompt->actions()[0]);
    advance(1);

    tapButton(*screen->buttons[1]);
    EXPECT_TRUE(loadingShown(*screen, "Exporting"));
    advance(1);
    EXPECT_FALSE(OverlayElements::find(overlayHost(*screen)).box);
    EXPECT_TRUE(rig.logged("Sending to TavikCamera [not available yet]: "));
    // This row shows the same overlay but ends with its log line, without a prompt.
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(AudioPublishedTest, SaveInPhotosCopiesIntoTheVideosFolderOnce) {
    const auto videos = rig.folder / "Videos";
    // Points the videos folder into the test's own directory. The last argument replaces a value
    // that is already set, and the variable is removed at the end because it belongs to the whole
    // process.
    setenv("XDG_VIDEOS_DIR", videos.c_str(), 1);
    std::filesystem::create_directories(videos);
    const auto video = rig.folder / "clip.m4v";
    std::ofstream(video) << "movie bytes";
    std::ofstream(videos / "clip.m4v") << "the user's own clip";

    auto screen = present({Config::saveInPhotos}, Foundation::URL::fileURL(video.string()));
    tapButton(*screen->buttons[0]);
    advance(0.5);
    // This flag is what makes a later tap on the same screen warn instead of copying again.
    EXPECT_TRUE(screen->isSaved);
    EXPECT_EQ(completionText(*screen), "Saved in your Videos folder!");
    EXPECT_EQ(completionSubText(*screen), "clip (2).m4v in Videos");
    EXPECT_EQ(readFile(videos / "clip.m4v"), "the user's own clip") << "an existing file is never replaced";
    EXPECT_EQ(readFile(videos / "clip (2).m4v"), "movie bytes");
    // Saving here does not ask for a review, unlike saving to files.
    EXPECT_TRUE(Services::SKStoreReviewController::requests().empty());
    advance(2);
    EXPECT_EQ(completionText(*screen), "Saved in your Videos folder!") << "it stays long enough to be read";
    // Same button, but the confirmation still covers it. This tap only removes the overlay, so the
    // alert about a second save must not appear yet.
    tapButton(*screen->buttons[0]);
    advance(0.5);
    EXPECT_EQ(completionText(*screen), "") << "the next click takes it away";
    EXPECT_FALSE(screen->presentedViewController()) << "and is the overlay's, not the button's";

    // With the overlay gone this tap reaches the button. The file was saved already, so there is
    // an alert and no third copy.
    tapButton(*screen->buttons[0]);
    advance(1);
    auto alert = presentedBy<UIAlertController>(*screen);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "You already saved this video in your Videos folder.");
    EXPECT_FALSE(std::filesystem::exists(videos / "clip (3).m4v"));
    alert->choose(alert->actions()[0]);
    advance(1);
    screen->closeTapped();
    advance(1);

    // A file that went away: the failure alert.
    auto second =
        present({Config::saveInPhotos}, Foundation::URL::fileURL((rig.folder / "gone.m4v").string()));
    // The flag belongs to a screen, so the failure has to be tried on a new one; the old screen
    // would answer that the video is already saved.
    ASSERT_NE(second, screen);
    second->saveInPhotos();
    advance(1);
    alert = presentedBy<UIAlertController>(*second);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Failed to store video");
    // A failed copy must leave the flag unset, so that saving can be tried again.
    EXPECT_FALSE(second->isSaved);
    unsetenv("XDG_VIDEOS_DIR");
}

TEST_F(AudioPublishedTest, TranscribeOpensTheTranscriptionScreenWithTheScreensSettings) {
    auto screen = present(applicationButtons);
    tapButton(*screen->buttons[5]);
    advance(1);
    auto transcription = presentedBy<OVTranscriptionViewController>(*screen);
    ASSERT_TRUE(transcription);
    // Checked before the path is read through it.
    ASSERT_TRUE(transcription->transcriptionURL);
    EXPECT_EQ(transcription->transcriptionURL->path(), tone.path());
    EXPECT_EQ(transcription->appId, "velmora_pro");
    EXPECT_EQ(transcription->ovBackendKey, "key-7");
    EXPECT_EQ(transcription->buttonColor, navigationBlue);
    EXPECT_EQ(transcription->buttonTextColor, UIColor::whiteColor());
    // Closes the inner screen while the outer one is still there to dismiss it.
    transcription->closeTapped();
    advance(1);
}

// The profile at the service comes from the runtime settings, beside the service's address and
// key: the environment first, then the settings file; with neither it stays empty.
TEST_F(AudioPublishedTest, TheTranscriptionScreenGetsTheProfileOfTheRuntimeSettings) {
    const auto settingsFile = Foundation::RuntimeSettings::settingsFile();
    // The folder may not exist yet, and opening a stream for writing does not create it.
    std::filesystem::create_directories(settingsFile.parent_path());
    const struct {
        const char* name;
        const char* environment; // nullptr: unset
        const char* file;        // the settings file's text; nullptr: no file
        std::string profile;
    } cases[] = {
        {"nothing set", nullptr, nullptr, ""},
        {"the settings file", nullptr, R"({"OVPROFILE_ID": "profile-from-file"})", "profile-from-file"},
        {"the environment", "profile-from-environment", R"({"OVPROFILE_ID": "profile-from-file"})",
         "profile-from-environment"},
        {"an empty variable", "", R"({"OVPROFILE_ID": "profile-from-file"})", "profile-from-file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sources outlast a pass through the loop, so each case sets or clears the variable
        // and removes the file before writing its own.
        c.environment ? setenv("VELMORA_PROFILE_ID", c.environment, 1) : unsetenv("VELMORA_PROFILE_ID");
        std::filesystem::remove(settingsFile);
        if (c.file)
            std::ofstream(settingsFile) << c.file;
        // Presented only after the variable and the file are in place, so the settings of this
        // case are the ones the screen can find.
        auto screen = present(applicationButtons);
        tapButton(*screen->buttons[5]);
        advance(1);
        auto transcription = presentedBy<OVTranscriptionViewController>(*screen);
        ASSERT_TRUE(transcription);
        EXPECT_EQ(transcription->profileId, c.profile);
        transcription->closeTapped();
        advance(1);
        screen->closeTapped();
        advance(1);
    }
    unsetenv("VELMORA_PROFILE_ID");
    std::filesystem::remove(settingsFile);
}

TEST_F(AudioPublishedTest, WithoutAUsableURLTheButtonsOnlyLog) {
    // Only the list of buttons is given and the other arguments keep their defaults, which is why
    // the name is empty and the colour is black.
    presentAudioPublished(*host, {.buttons = {Config::oskel, Config::saveToDisk}});
    advance(1);
    auto screen = presentedBy<OVAudioPublishedViewController>(*host);
    ASSERT_TRUE(screen);
    window->layoutIfNeeded();
    EXPECT_EQ(screen->filename->text(), "");
    EXPECT_EQ(screen->buttonColor, UIColor::blackColor());
    // Button numbers passed to this handler begin at 1, while the screen's list of buttons begins
    // at 0.
    for (int k = 1; k <= 2; ++k)
        screen->buttonTapped(k);
    advance(1);
    // Each of the two taps writes the line once. An exact count also catches a handler that logs
    // and then carries on into a second attempt.
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "no url"), 2);
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(AudioPublishedTest, Screenshot) {
    auto screen = present(applicationButtons, rig.writeTone("Sunday Session (Master).wav", 12.0));
    screen->playPauseTapped();
    // Brings the player to 5.2 of 12 seconds, and the advance after it lets the timer show that,
    // so the picture has a slider and labels in mid-play.
    pull(5.2);
    advance(0.02);
    ASSERT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "audio-published.png", 2));
    // Pauses again so that the screen is not torn down while playing.
    screen->playPauseTapped();
}
