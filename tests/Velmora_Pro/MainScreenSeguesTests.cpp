/*
 * Drives the ways out of the main screen: the effect buttons that present editors, and the segues
 * that present the export screen. Scenes are registered with the storyboard first and the screen
 * is instantiated through it, since a screen constructed directly would have no segues to resolve.
 * Each round presents a controller, checks that it shares the main screen's engine, acts on it,
 * closes it and confirms that nothing is presented any more, which leaves the screen ready for the
 * next round.
 */
#include "MainScreenFixture.h"

#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UIStoryboard.h"
#include "UIKit/Controls/UISwitch.h"
#include "UIKit/Views/ToolTip.h"
#include "UIKit/Views/UIImageView.h"
#include "Velmora_Pro/App/MainStoryboard.h"
#include "Velmora_Pro/Effects/CustomDelayViewController.h"
#include "Velmora_Pro/Effects/CustomReverbViewController.h"
#include "Velmora_Pro/Effects/PresetReverbViewController.h"
#include "Velmora_Pro/ReelExport/ReelExportViewController.h"

#include <gtest/gtest.h>

using namespace UIKit;
using namespace VelmoraPro;

namespace {

// The tool tip the pointer resting on the middle of `view` shows.
std::string tipAt(UIWindow& window, const UIView& view) {
    // Converting to a null view gives window coordinates, which the tool tip lookup works in.
    const auto tip = toolTipAt(window, view.convertPointToView(view.bounds().center(), nullptr));
    return tip ? tip->text : "no tip";
}

// The main screen as the main storyboard builds it, so that its segues resolve.
struct StoryboardMainScreen : MainScreenFixture {
    // The base fixture has already made the engine and a screen of its own when this body runs.
    // The screen is replaced by the storyboard's, so show() has to come after construction.
    // Registration is static state, hence the reset before it and again in the destructor.
    StoryboardMainScreen() {
        UIStoryboard::reset();
        // Copied into a local so that the scene factory holds the engine itself and not a pointer
        // to this fixture.
        auto engineForScene = engine;
        MainStoryboard::registerScenes(
            {[engineForScene] { return std::make_shared<MainViewController>(engineForScene); },
             [](const UIViewController& c) { return dynamic_cast<const MainViewController*>(&c) != nullptr; },
             [](UIViewController& c, const Foundation::URL& url) {
                 static_cast<MainViewController&>(c).setImportedFileToProcess(url);
             }},
            [] { return std::shared_ptr<UIViewController>(); });
        screen = std::dynamic_pointer_cast<MainViewController>(
            UIStoryboard::named(MainStoryboard::name)->instantiateViewController(MainStoryboard::mainScene));
    }
    ~StoryboardMainScreen() { UIStoryboard::reset(); }

    // Compares encoded PNG bytes, so two separately loaded copies of the same picture still count
    // as equal.
    static bool showsOn(const UIImageView& indicator) {
        return indicator.image().pngData() == imageNamed("on", Foundation::Bundle::main()).pngData();
    }
};

} // namespace

TEST(MainScreenSegues, EachEffectButtonOpensItsEditorWhichSwitchesTheEffectAndClosesOnABackgroundTap) {
    StoryboardMainScreen f;
    ASSERT_TRUE(f.screen);
    f.show();
    f.dismissTutorial(); // which would take the pointer
    TestSupport::runUntilIdle();
    // Each editor type declares its own switch, so the lookup tries the three types in turn; null
    // means an editor of another kind, which the caller's ASSERT reports.
    const auto switchOf = [](UIViewController& editor) -> UISwitch* {
        if (auto* e = dynamic_cast<PresetReverbViewController*>(&editor))
            return e->onOffSwitch.get();
        if (auto* e = dynamic_cast<CustomReverbViewController*>(&editor))
            return e->onOffSwitch.get();
        if (auto* e = dynamic_cast<CustomDelayViewController*>(&editor))
            return e->onOffSwitch.get();
        return nullptr;
    };
    // The rows run in order on one screen and their expectations build on each other. Switching on
    // Preset Reverb replaces the Custom Reverb left by the first row, while the Delay row still
    // expects preset reverb because delay and reverb are separate settings.
    const struct {
        const char* button;
        const char* scene;
        std::string name; // the editor's title
        ReverbMode reverb;
        DelayMode delay;
    } cases[] = {
        {"Custom\nReverb", "CustomReverbViewController", "Custom Reverb", ReverbMode::custom,
         DelayMode::none},
        {"Preset\nReverb", "PresetReverbViewController", "Preset Reverb", ReverbMode::preset,
         DelayMode::none},
        {"Delay", "CustomDelayViewController", "Delay", ReverbMode::preset, DelayMode::custom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        f.views().button(c.button).sendActions(UIControlEventTouchUpInside);
        // The presented controller is looked up once the transition has had its full duration.
        TestSupport::advance(UIViewController::transitionDuration);
        auto editor =
            std::dynamic_pointer_cast<DelayReverbBaseViewController>(f.screen->presentedViewController());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->audioEngine, f.engine);
        UISwitch* onOff = switchOf(*editor);
        ASSERT_TRUE(onOff);
        EXPECT_EQ(tipAt(*f.window, *onOff), "Turns " + c.name + " on or off");
        onOff->setOn(true);
        // Setting the switch from code sends no event, so the action the editor listens for is
        // sent by hand.
        onOff->sendActions(UIControlEventValueChanged);
        TestSupport::runUntilIdle();
        // A tap beside the editor's card, on the dimmed main screen.
        f.window->tap({6, 6});
        TestSupport::advance(UIViewController::transitionDuration);
        TestSupport::advance(UIViewController::transitionDuration);
        EXPECT_FALSE(f.screen->presentedViewController());
        EXPECT_EQ(f.engine->effectSettings().reverbMode, c.reverb);
        EXPECT_EQ(f.engine->effectSettings().delayMode, c.delay);
        // All three lights are checked in every round, not just the one for the button pressed, so
        // a light left on by the previous effect is caught. In the second round Custom must have
        // gone out as Preset came on.
        EXPECT_EQ(StoryboardMainScreen::showsOn(f.views().effectIndicator("Custom\nReverb")),
                  c.reverb == ReverbMode::custom);
        EXPECT_EQ(StoryboardMainScreen::showsOn(f.views().effectIndicator("Preset\nReverb")),
                  c.reverb == ReverbMode::preset);
        EXPECT_EQ(StoryboardMainScreen::showsOn(f.views().effectIndicator("Delay")),
                  c.delay == DelayMode::custom);
        // The pointer on a button's light says what the light means.
        const auto state = [](bool on) { return std::string(on ? ": on" : ": off") + " (click to edit)"; };
        EXPECT_EQ(tipAt(*f.window, f.views().effectIndicator("Custom\nReverb")),
                  "Custom reverb" + state(c.reverb == ReverbMode::custom));
        EXPECT_EQ(tipAt(*f.window, f.views().effectIndicator("Preset\nReverb")),
                  "Preset reverb" + state(c.reverb == ReverbMode::preset));
        EXPECT_EQ(tipAt(*f.window, f.views().effectIndicator("Delay")),
                  "Delay" + state(c.delay == DelayMode::custom));
    }
    EXPECT_EQ(f.logCount("is not available yet"), 0u);
}

TEST(MainScreenSegues, ReelAndVideoExportOpenTheSpanScreenWithTheEngineAndTheWaveform) {
    StoryboardMainScreen f;
    f.show();
    const struct {
        const char* segue;
        VelmoraPro::ExportType mode;
    } cases[] = {{"toReelExport", VelmoraPro::ExportType::reel},
                 {"toVideoExport", VelmoraPro::ExportType::video}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segue);
        EXPECT_TRUE(f.screen->performSegue(c.segue, {}));
        TestSupport::advance(UIViewController::transitionDuration);
        auto reel = std::dynamic_pointer_cast<VelmoraPro::ReelExportViewController>(
            f.screen->presentedViewController());
        ASSERT_TRUE(reel);
        EXPECT_EQ(reel->audioEngine, f.engine);
        // The export screen has to start with the very points the main screen's waveform holds.
        EXPECT_EQ(reel->waveData, f.views().waveform().points());
        EXPECT_EQ(reel->exportMode, c.mode);
        // Cancelling closes the export screen, so the second segue starts from a main screen that
        // presents nothing.
        reel->cancelButton->sendActions(UIControlEventTouchUpInside);
        TestSupport::advance(UIViewController::transitionDuration);
        EXPECT_FALSE(f.screen->presentedViewController());
    }
    // These counts are totals over both rounds, one reel and one video.
    EXPECT_EQ(f.logCount("Exporting as video"), 2u);
    EXPECT_EQ(f.logCount("Cancel tapped"), 2u);
    EXPECT_EQ(f.logCount("Canceled"), 2u);
}
