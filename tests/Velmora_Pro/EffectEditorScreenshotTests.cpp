/*
 * Renders the three effect editors to PNG files at a desktop and a phone window size. Each shot
 * builds its own fixture, opens the main screen, presents one editor over it without animation,
 * switches the effect on if asked, lets the clock run and then draws the window. The checks ask
 * that a file is written and holds data, not how the picture looks.
 */
#include "MainScreenFixture.h"
#include "support/ScreenshotFolder.h"

#include "UIKit/Controls/UISwitch.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "Velmora_Pro/Effects/CustomDelayViewController.h"
#include "Velmora_Pro/Effects/CustomReverbViewController.h"
#include "Velmora_Pro/Effects/PresetReverbViewController.h"

#include <gtest/gtest.h>

using namespace VelmoraPro;

namespace {

// The editor presented over the main screen of a window of `size`, its effect switched on when
// `on`, drawn at 1x and 2x into "<name>-<width>x<height>@<scale>x.png".
template <typename Editor> void shoot(const std::string& name, UIKit::CGSize size, bool on) {
    MainScreenFixture f(size);
    f.engine->construct();
    f.show();
    f.dismissTutorial();
    TestSupport::advance(1.0);
    auto editor = std::make_shared<Editor>(f.engine);
    f.screen->present(editor, false);
    f.window->layoutIfNeeded();
    TestSupport::runUntilIdle();
    if (on) {
        // Setting the switch sends no event by itself, so the action is sent by hand to make the
        // editor apply its effect.
        editor->onOffSwitch->setOn(true);
        editor->onOffSwitch->sendActions(UIKit::UIControlEventValueChanged);
        TestSupport::runUntilIdle();
    }
    TestSupport::advance(0.5);
    f.window->layoutIfNeeded();
    for (int scale : {1, 2}) {
        const auto path = TestSupport::screenshotFolder() /
                          (name + "-" + std::to_string(int(size.width)) + "x" +
                           std::to_string(int(size.height)) + "@" + std::to_string(scale) + "x.png");
        // A failure here leaves this helper but not the test, which goes on to its next shot.
        ASSERT_TRUE(UIKit::renderToPNG(*f.window, path, scale));
        EXPECT_GT(std::filesystem::file_size(path), 0u);
    }
}

} // namespace

TEST(EffectEditorScreenshots, TheThreeEditorsOnDesktopAndPhoneWindows) {
    for (const UIKit::CGSize size : {UIKit::CGSize{1280, 800}, UIKit::CGSize{390, 844}}) {
        shoot<PresetReverbViewController>("preset-reverb", size, true);
        shoot<CustomReverbViewController>("custom-reverb", size, true);
        shoot<CustomDelayViewController>("custom-delay", size, false);
    }
}
