#include "OVBasePackage/Export/OVAdvancedExportPresentation.h"
#include "OVBasePackage/Export/OVAdvancedExportViewController.h"
#include "OVBasePackage/Export/OVExportStoryboard.h"

#include "Foundation/UserDefaults.h"
#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"
#include "UIKit/Controllers/UIStoryboard.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISegmentedControl.h"
#include "UIKit/Controls/UISwitch.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"
#include "support/ScratchFolder.h"
#include "support/ScreenshotFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using TestSupport::advance;
using namespace UIKit;
using namespace OVBasePackage;
using Screen = OVAdvancedExportViewController;

namespace {

// A user's hand on the screen's controls: each change sends what a touch would.
void select(UISegmentedControl& segment, int index) {
    segment.setSelectedSegmentIndex(index);
    segment.sendActions(UIControlEventValueChanged);
}
void toggle(UISwitch& control, bool on) {
    control.setOn(on);
    control.sendActions(UIControlEventValueChanged);
}
void slide(UISlider& slider, float value) {
    slider.setValue(value);
    slider.sendActions(UIControlEventValueChanged);
}

class AdvancedExportScreenTest : public testing::Test {
protected:
    void SetUp() override {
        host->view().setBackgroundColor(UIColor::hex(0x2b3a55));
        UIViewController::setRootViewController(*window, host);
        window->layoutIfNeeded();
    }

    // A new screen object, as a new process makes it, loading what the defaults file holds now.
    std::shared_ptr<Screen> freshScreen(bool showExtractAudio = true) {
        Foundation::UserDefaults::resetStandardUserDefaults();
        OVExportStoryboard::registerScenes();
        auto screen = std::dynamic_pointer_cast<Screen>(
            UIStoryboard::named(OVExportStoryboard::name, OVExportStoryboard::bundlePath())
                ->instantiateInitialViewController());
        EXPECT_TRUE(screen);
        screen->showExtractAudio = showExtractAudio;
        screen->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
        host->present(screen, false);
        window->layoutIfNeeded();
        return screen;
    }
    void close(Screen& screen) {
        screen.cancelTapped();
        host->dismiss(false);
    }

    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{0, 0, 420, 640});
    std::shared_ptr<UIViewController> host = std::make_shared<UIViewController>();
};

// What the controls show, read back from the screen.
struct Shown {
    int mode, videoFormat, videoQuality, video3DB, audioFormat, audio3DB;
    bool fadeInVideo, fadeInAudio, fadeOutVideo, fadeOutAudio;
    float fadeIn, fadeOut;
    bool operator==(const Shown&) const = default;
};

Shown shown(const Screen& s) {
    EXPECT_EQ(s.videoFadeInAudio->isOn(), s.audioFadeInAudio->isOn());
    EXPECT_EQ(s.videoFadeOutAudio->isOn(), s.audioFadeOutAudio->isOn());
    EXPECT_EQ(s.videoFadeInDuration->value(), s.audioFadeInDuration->value());
    EXPECT_EQ(s.videoFadeOutDuration->value(), s.audioFadeOutDuration->value());
    EXPECT_EQ(s.videoFadeInDuration->thumbTextLabel().text(), s.audioFadeInDuration->thumbTextLabel().text());
    return {s.audioVideoSegment->selectedSegmentIndex(),
            s.videoFormatSegment->selectedSegmentIndex(),
            s.videoQualitySegment->selectedSegmentIndex(),
            s.video3DBSegment->selectedSegmentIndex(),
            s.audioFormatSegment->selectedSegmentIndex(),
            s.audio3DBSegment->selectedSegmentIndex(),
            s.videoFadeInVideo->isOn(),
            s.audioFadeInAudio->isOn(),
            s.videoFadeOutVideo->isOn(),
            s.audioFadeOutAudio->isOn(),
            s.videoFadeInDuration->value(),
            s.videoFadeOutDuration->value()};
}

TEST_F(AdvancedExportScreenTest, WithNothingStoredItOpensOnAnOriginalMp4VideoWithOneSecondFadesOff) {
    auto screen = freshScreen();
    EXPECT_EQ(shown(*screen), (Shown{0, 0, 1, 0, 1, 0, false, false, false, false, 1.0f, 1.0f}));
    EXPECT_FALSE(screen->videoView->isHidden());
    EXPECT_TRUE(screen->audioView->isHidden());
    EXPECT_EQ(screen->videoFadeInDuration->thumbTextLabel().text(), "1.0 s");
    EXPECT_EQ(screen->audioFadeOutDuration->thumbTextLabel().text(), "1.0 s");
    EXPECT_EQ(screen->titleLabel->text(), "Advanced Export Options");
    EXPECT_EQ(screen->videoDuck3DBLabel->text(), "-3dB:");
    EXPECT_EQ(screen->audioFadeOutAudioSwitchLabel->text(), "Fade Out Audio:");
    EXPECT_EQ(screen->audioVideoSegment->titleForSegment(1), "Export as Audio");
    EXPECT_EQ(screen->videoQualitySegment->titleForSegment(0), "Compress");
    EXPECT_EQ(screen->audio3DBSegment->titleForSegment(1), "On");
    EXPECT_EQ(screen->audioFormatSegment->numberOfSegments(), 3);
    ASSERT_TRUE(
        renderToPNG(*window, TestSupport::screenshotFolder() / "advanced-export-video-narrow.png", 2));
    close(*screen);
}

TEST_F(AdvancedExportScreenTest, EveryChoiceComesBackInTheNextProcess) {
    struct Case {
        const char* name;
        void (*choose)(Screen&);
        Shown expected;
        OVExportMode mode;
        OVExportAudioFormat audioFormat;
    };
    const Case cases[] = {
        {"audio mp3 with both fades",
         [](Screen& s) {
             select(*s.audioVideoSegment, 1);
             select(*s.audioFormatSegment, 2);
             select(*s.audio3DBSegment, 1);
             toggle(*s.audioFadeInAudio, true);
             toggle(*s.audioFadeOutAudio, true);
             slide(*s.audioFadeInDuration, 2.5f);
             slide(*s.audioFadeOutDuration, 0.3f);
         },
         {1, 0, 1, 1, 2, 1, false, true, false, true, 2.5f, 0.3f},
         OVExportMode::audio,
         OVExportAudioFormat::mp3},
        {"compressed mov with picture fades",
         [](Screen& s) {
             select(*s.videoFormatSegment, 1);
             select(*s.videoQualitySegment, 0);
             toggle(*s.videoFadeInVideo, true);
             toggle(*s.videoFadeOutVideo, true);
             toggle(*s.videoFadeOutAudio, true);
             slide(*s.videoFadeOutDuration, 4.0f);
         },
         {0, 1, 0, 0, 1, 0, true, false, true, true, 1.0f, 4.0f},
         OVExportMode::video,
         OVExportAudioFormat::m4a},
        {"wav chosen, then back to video",
         [](Screen& s) {
             select(*s.audioVideoSegment, 1);
             select(*s.audioFormatSegment, 0);
             select(*s.audioVideoSegment, 0);
             select(*s.video3DBSegment, 1);
         },
         {0, 0, 1, 1, 0, 1, false, false, false, false, 1.0f, 1.0f},
         OVExportMode::video,
         OVExportAudioFormat::wav},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Foundation::UserDefaults::standard().removeObject(Screen::modeKey);
        for (const char* key :
             {Screen::videoQualityKey, Screen::videoFormatKey, Screen::audioFormatKey, Screen::fadeInAudioKey,
              Screen::fadeInDurationKey, Screen::fadeInVideoKey, Screen::fadeOutAudioKey,
              Screen::fadeOutDurationKey, Screen::fadeOutVideoKey, Screen::duck3DBKey})
            Foundation::UserDefaults::standard().removeObject(key);
        auto first = freshScreen();
        c.choose(*first);
        EXPECT_EQ(shown(*first), c.expected);
        int exports = 0;
        first->exportHandler = [&](std::shared_ptr<OVExportConfiguration> configuration) {
            ++exports;
            EXPECT_EQ(configuration, first->exportConfiguration);
        };
        first->exportTapped();
        EXPECT_EQ(exports, 1);
        EXPECT_EQ(first->exportConfiguration->mode, c.mode);
        EXPECT_EQ(first->exportConfiguration->audioFormat, c.audioFormat);
        host->dismiss(false);

        auto second = freshScreen();
        EXPECT_EQ(shown(*second), c.expected);
        EXPECT_EQ(second->videoView->isHidden(), c.mode == OVExportMode::audio);
        EXPECT_EQ(second->audioView->isHidden(), c.mode == OVExportMode::video);
        if (c.mode == OVExportMode::audio) {
            EXPECT_EQ(second->audioFadeInDuration->thumbTextLabel().text(), "2.5 s");
            ASSERT_TRUE(renderToPNG(*window,
                                    TestSupport::screenshotFolder() / "advanced-export-audio-narrow.png", 2));
        }
        host->dismiss(false);
    }
}

TEST_F(AdvancedExportScreenTest, CancelStoresTheChoicesAndAStoredAudioModeNeedsTheChoiceOffered) {
    auto first = freshScreen();
    select(*first->audioVideoSegment, 1);
    select(*first->audio3DBSegment, 1);
    bool cancelled = false;
    first->cancelHandler = [&] { cancelled = true; };
    first->cancelTapped();
    EXPECT_TRUE(cancelled);
    host->dismiss(false);
    EXPECT_EQ(Foundation::UserDefaults::standard().stringForKey(Screen::modeKey), "audio");

    auto offered = freshScreen(true);
    EXPECT_EQ(offered->exportConfiguration->mode, OVExportMode::audio);
    EXPECT_TRUE(offered->exportConfiguration->duck3DB);
    host->dismiss(false);

    auto withheld = freshScreen(false);
    EXPECT_EQ(withheld->exportConfiguration->mode, OVExportMode::video);
    EXPECT_TRUE(withheld->audioVideoSegment->isHidden());
    EXPECT_FALSE(withheld->videoView->isHidden());
    EXPECT_EQ(withheld->video3DBSegment->selectedSegmentIndex(), 1);
    close(*withheld);
}

TEST_F(AdvancedExportScreenTest, AStoredValueOfTheWrongKindCountsAsAbsent) {
    using Foundation::DefaultsValue;
    auto& defaults = Foundation::UserDefaults::standard();
    const std::pair<const char*, DefaultsValue> stored[] = {
        {Screen::modeKey, DefaultsValue(std::int64_t(1))},
        {Screen::videoQualityKey, DefaultsValue(true)},
        {Screen::videoFormatKey, DefaultsValue(std::string("MOV"))},
        {Screen::audioFormatKey, DefaultsValue(std::string("flac"))},
        {Screen::fadeInAudioKey, DefaultsValue(std::string("yes"))},
        {Screen::fadeInVideoKey, DefaultsValue(std::int64_t(1))},
        {Screen::fadeOutAudioKey, DefaultsValue(1.0)},
        {Screen::fadeOutVideoKey, DefaultsValue(std::string("true"))},
        {Screen::duck3DBKey, DefaultsValue(std::int64_t(1))},
        {Screen::fadeInDurationKey, DefaultsValue(std::string("2.0"))},
        {Screen::fadeOutDurationKey, DefaultsValue(std::numeric_limits<double>::quiet_NaN())},
    };
    for (const auto& [key, value] : stored)
        defaults.setObject(key, value);
    auto screen = freshScreen();
    EXPECT_EQ(shown(*screen), (Shown{0, 0, 1, 0, 1, 0, false, false, false, false, 1.0f, 1.0f}));
    close(*screen);
}

TEST_F(AdvancedExportScreenTest, StoredFadeLengthsAreNumbersWithinTheSlidersRange) {
    struct Case {
        Foundation::DefaultsValue stored;
        float expected;
    };
    const Case cases[] = {{2.25, 2.25f},
                          {std::int64_t(3), 3.0f},
                          {-4.0, 0.0f},
                          {1e300, Screen::longestFade},
                          {std::numeric_limits<double>::infinity(), 1.0f}};
    for (const Case& c : cases) {
        Foundation::UserDefaults::standard().setObject(Screen::fadeInDurationKey, c.stored);
        auto screen = freshScreen();
        EXPECT_EQ(screen->exportConfiguration->fadeInDuration, c.expected);
        EXPECT_EQ(screen->audioFadeInDuration->value(), c.expected);
        host->dismiss(false);
    }
}

TEST_F(AdvancedExportScreenTest, AChangeInOneSectionShowsInTheOther) {
    auto screen = freshScreen();
    select(*screen->audioVideoSegment, 1);
    select(*screen->audio3DBSegment, 1);
    toggle(*screen->audioFadeInAudio, true);
    slide(*screen->audioFadeOutDuration, 3.46f);
    select(*screen->audioVideoSegment, 0);
    EXPECT_EQ(screen->video3DBSegment->selectedSegmentIndex(), 1);
    EXPECT_TRUE(screen->videoFadeInAudio->isOn());
    EXPECT_EQ(screen->videoFadeOutDuration->value(), 3.46f);
    EXPECT_EQ(screen->videoFadeOutDuration->thumbTextLabel().text(), "3.5 s");
    EXPECT_TRUE(screen->exportConfiguration->duck3DB);
    EXPECT_EQ(screen->exportConfiguration->fadeOutDuration, 3.46f);
    close(*screen);
}

TEST_F(AdvancedExportScreenTest, ThePresentedScreenCompletesOnceAfterItsDismissalAndNeverAfterCancel) {
    int completions = 0;
    bool goneFirst = false;
    const auto completion = [&](std::shared_ptr<OVExportConfiguration>) {
        ++completions;
        goneFirst = !host->presentedViewController();
    };
    presentAdvancedExport(*host, true, true, completion);
    advance(1);
    auto screen = sharedAdvancedExportViewController();
    ASSERT_EQ(host->presentedViewController(), screen);
    screen->cancelTapped();
    advance(1);
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_EQ(completions, 0);

    presentAdvancedExport(*host, false, false, completion);
    advance(1);
    EXPECT_EQ(host->presentedViewController(), screen);
    EXPECT_FALSE(screen->showAudioOptions);
    screen->exportTapped();
    EXPECT_EQ(completions, 0);
    advance(1);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(goneFirst);
    advance(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(AdvancedExportScreenTest, AScreenWhosePresenterIsGoneCallsNothing) {
    auto presenter = std::make_shared<UIViewController>();
    int completions = 0;
    UIViewController::setRootViewController(*window, presenter);
    presentAdvancedExport(*presenter, true, true, [&](auto) { ++completions; });
    advance(1);
    auto screen = sharedAdvancedExportViewController();
    UIViewController::setRootViewController(*window, host);
    presenter.reset();
    screen->exportTapped();
    screen->cancelTapped();
    advance(2);
    EXPECT_EQ(completions, 0);
}

TEST_F(AdvancedExportScreenTest, OnAWideWindowTheScreenIsACentredCard) {
    window->setFrame({0, 0, 1024, 768});
    window->layoutIfNeeded();
    auto screen = freshScreen();
    ASSERT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "advanced-export-video-wide.png", 1));
    select(*screen->audioVideoSegment, 1);
    window->layoutIfNeeded();
    ASSERT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "advanced-export-audio-wide.png", 1));
    const CGRect card = screen->exportButton->superview()->frame();
    EXPECT_NEAR(card.midX(), 512, 1);
    EXPECT_NEAR(card.midY(), 384, 1);
    EXPECT_LE(screen->exportButton->convertRectToView(screen->exportButton->bounds(), window.get()).maxY(),
              card.maxY());
    close(*screen);
}

} // namespace
