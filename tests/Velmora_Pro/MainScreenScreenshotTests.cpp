/*
 * Renders the main screen in several states to PNG files and checks that each image is written and
 * not empty, leaving its look to a human eye. Each state gets its own fixture inside a block, so
 * that one window is gone before the next is built. A picture with a song goes through loadOnPage
 * and then save, and shoot joins the two for states that need nothing in between.
 */
#include "MainScreenFixture.h"
#include "support/ScreenshotFolder.h"

#include "MasteringFrontEnd/CustomEffect/OVCustomEffectView.h"
#include "OVBasePackage/Presets/OVLoadPresetViewController.h"
#include "UIKit/Drawing/RenderToPNG.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace OVBasePackage;

namespace {

// A few seconds of a decaying, swelling tone so the waveform has a shape worth looking at.
Foundation::URL writeSong(MainScreenFixture& f) {
    return f.writeFile("Evening Session.wav", 2, 44100 * 6, [](uint32_t c, uint32_t n) {
        // The envelope stays between 0.05 * 0.6 = 0.03 and 0.65 * 1.0 = 0.65, so the samples
        // cannot clip.
        const double t = n / 44100.0;
        const double envelope = (0.35 + 0.3 * std::sin(t * 2.1)) * (0.6 + 0.4 * std::fabs(std::sin(t * 9.0)));
        return float(envelope * std::sin(2 * M_PI * (c ? 220.5 : 220) * t));
    });
}

void loadOnPage(MainScreenFixture& f, int page) {
    f.show();
    f.dismissTutorial();
    f.screen->setImportedFileToProcess(writeSong(f));
    f.finishLoading();
    // Pages lie side by side at the scroll view's width: page 3 at a width of 390 is offset 1170.
    f.screen->mainScrollView->setContentOffset({f.screen->mainScrollView->bounds().size.width * page, 0},
                                               false);
    f.settlePages();
    TestSupport::advance(1.0);
}

void save(const char* name, MainScreenFixture& f) {
    f.window->layoutIfNeeded();
    const auto path = TestSupport::screenshotFolder() / name;
    // A failed ASSERT leaves this helper alone; the calling test carries on with its next picture.
    ASSERT_TRUE(UIKit::renderToPNG(*f.window, path));
    EXPECT_TRUE(std::filesystem::file_size(path) > 0);
}

} // namespace

void shoot(const char* name, MainScreenFixture& f, int page = 1) {
    loadOnPage(f, page);
    save(name, f);
}

TEST(MainScreenScreenshots, PlayingWithMetersAndACustomPresetLoaded) {
    {
        MainScreenFixture playing({390, 844});
        loadOnPage(playing, 3);
        playing.tapPlayPause();
        // 25 steps of 0.1 s play 2.5 s of the 6 s song, about 0.42 of the slider, above the 0.3
        // checked below.
        for (int i = 0; i < 25; ++i) {
            EngineTestRig::pull(*playing.engine, 0.1);
            TestSupport::advance(0.1);
        }
        EXPECT_GT(playing.views().progressSlider().value(), 0.3);
        save("main-screen-playing.png", playing);
        playing.tapPlayPause();
    }
    MainScreenFixture custom({390, 844});
    loadOnPage(custom, 0);
    auto preset = std::make_shared<OVPresetStruct>();
    const double gains[] = {3, -2, 4.5, -1.5, 2, 5};
    const double frequencies[] = {60, 120, 400, 3000, 8000, 12000};
    for (int i = 0; i < 6; ++i) {
        OVPreset band;
        band.frequency = frequencies[i];
        band.gain = gains[i];
        band.q = 1.1;
        preset->filterSet.push_back(band);
    }
    auto editor = std::dynamic_pointer_cast<OVCustomEffectView>(custom.screen->mainScrollView->subviews()[0]);
    editor->loadHandler();
    TestSupport::advance(0.5);
    // Calling the completion handler directly stands in for choosing a preset in the list.
    std::dynamic_pointer_cast<OVLoadPresetViewController>(custom.screen->presentedViewController())
        ->completionHandler(preset);
    TestSupport::advance(0.5);
    save("main-screen-custom-eq-preset.png", custom);
}

TEST(MainScreenScreenshots, PhoneTabletAndCustomEqualiser) {
    {
        MainScreenFixture empty({390, 844});
        empty.show();
        empty.dismissTutorial();
        TestSupport::advance(0.5);
        save("main-screen-no-file.png", empty);
    }
    {
        MainScreenFixture phone({390, 844});
        shoot("main-screen-phone.png", phone);
    }
    {
        MainScreenFixture tablet({1024, 1366});
        shoot("main-screen-tablet.png", tablet);
    }
    {
        MainScreenFixture custom({390, 844});
        shoot("main-screen-custom-eq.png", custom, 0);
    }
}
