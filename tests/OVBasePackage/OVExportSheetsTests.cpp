/*
 * Walks the export flow as a user would: start presents the preset sheet, choose picks an action
 * by title, and a second sheet asks for MOV or MP4 where the preset needs a container. The
 * configuration that arrives in the completion goes into received, which stays empty while the
 * flow is cancelled or unfinished. The fixture also notes whether the screen was already clear
 * when the completion ran. Time has to be advanced after a presentation or choice before the next
 * sheet or the result can be read.
 */
#include "OVBasePackage/Export/OVAdvancedExportPresentation.h"
#include "OVBasePackage/Export/OVAdvancedExportViewController.h"
#include "OVBasePackage/Export/OVExportManager.h"

#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controllers/UINavigationController.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Views/UIWindow.h"
#include "support/ScratchFolder.h"
#include "support/ScreenshotFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <optional>

using TestSupport::advance;
using namespace UIKit;
using namespace OVBasePackage;

namespace {

// Every field of a configuration, so a table can say exactly what a choice must give.
struct Fields {
    // These defaults match those of the configuration itself, so {} in a table means an untouched
    // configuration and a row names just the fields its preset changes.
    OVExportMode mode = OVExportMode::video;
    OVExportVideoQuality videoQuality = OVExportVideoQuality::original;
    OVExportVideoFormat videoFormat = OVExportVideoFormat::mp4;
    OVExportAudioFormat audioFormat = OVExportAudioFormat::m4a;
    bool duck3DB = false;
};

// A field added to the configuration needs a line here too, or a preset could change it without a
// failing test.
void expectOnlyFields(const OVExportConfiguration& c, const Fields& f) {
    EXPECT_EQ(c.mode, f.mode);
    EXPECT_EQ(c.videoQuality, f.videoQuality);
    EXPECT_EQ(c.videoFormat, f.videoFormat);
    EXPECT_EQ(c.audioFormat, f.audioFormat);
    EXPECT_EQ(c.duck3DB, f.duck3DB);
    // Nothing else moves from its default.
    EXPECT_EQ(c.audioSampleRate, 44100);
    EXPECT_EQ(c.audioBitDepth, 16);
    EXPECT_EQ(c.audioChannels, 2);
    EXPECT_EQ(c.fadeInDuration, 1.0f);
    EXPECT_EQ(c.fadeOutDuration, 1.0f);
    EXPECT_FALSE(c.fadeInVideo || c.fadeOutVideo || c.fadeInAudio || c.fadeOutAudio);
}

class ExportSheetsTest : public testing::Test {
protected:
    void SetUp() override {
        host->view().setBackgroundColor(UIColor::hex(0x2b3a55));
        UIViewController::setRootViewController(*window, host);
        window->layoutIfNeeded();
    }

    void start(UIViewController& presenter) {
        manager.initiateVideoExportFlow(presenter, nullptr, [this](std::shared_ptr<OVExportConfiguration> c) {
            received.push_back(c);
            // Looked up inside the callback, because afterwards the sheet could be gone in either
            // case. The flag keeps the value of the latest completion and is not reset between
            // runs.
            dismissedBeforeCompletion = !presented();
        });
        advance(1);
        window->layoutIfNeeded();
    }
    // What is presented over the window's screens, whichever controller presented it.
    std::shared_ptr<UIViewController> presented() const {
        // The root is asked first because it may be a navigation controller around host; host is
        // the fallback. The root itself must not be null.
        auto shown = UIViewController::rootViewController(*window)->presentedViewController();
        return shown ? shown : host->presentedViewController();
    }
    std::shared_ptr<UIAlertController> sheet() const {
        return std::dynamic_pointer_cast<UIAlertController>(presented());
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> result;
        if (auto shown = sheet())
            for (const auto& action : shown->actions())
                result.push_back(action->title());
        return result;
    }
    // Fails the test when no sheet is up or the title is missing, but a fatal failure in a helper
    // returns from the helper alone and the test goes on.
    void choose(const std::string& title) {
        auto shown = sheet();
        ASSERT_TRUE(shown) << "no sheet for " << title;
        for (const auto& action : shown->actions())
            if (action->title() == title) {
                shown->choose(action);
                advance(1);
                window->layoutIfNeeded();
                return;
            }
        FAIL() << "no action " << title;
    }

    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    // At 420 wide the sheets come up from the bottom; the wide test resizes the window to get
    // popovers.
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{0, 0, 420, 640});
    std::shared_ptr<UIViewController> host = std::make_shared<UIViewController>();
    OVExportManager manager;
    std::vector<std::shared_ptr<OVExportConfiguration>> received;
    bool dismissedBeforeCompletion = false;
};

TEST_F(ExportSheetsTest, EachPresetLeadsToItsConfiguration) {
    using enum OVExportVideoFormat;
    using enum OVExportVideoQuality;
    // A row such as -3dB for Web with Export as MOV expects duck3DB and mov to be set and the
    // quality to stay original. Presets without a format complete straight from the first sheet.
    struct Case {
        const char* preset;
        std::optional<const char*> format; // the container sheet's choice, where the preset asks
        Fields expected;
    };
    const Case cases[] = {
        {"Quick Export", std::nullopt, {}},
        {"Save as Original Size", "Export as MOV", {.videoFormat = mov}},
        {"Save as Original Size", "Export as MP4", {}},
        {"Compress for Sharing", "Export as MOV", {.videoQuality = compressed, .videoFormat = mov}},
        {"Compress for Sharing", "Export as MP4", {.videoQuality = compressed}},
        {"-3dB for Web", "Export as MOV", {.videoFormat = mov, .duck3DB = true}},
        {"-3dB for Web", "Export as MP4", {.duck3DB = true}},
        {"Extract Audio Only", std::nullopt, {.mode = OVExportMode::audio}},
    };
    // The first row of the table chooses Quick Export, so that preset has to be on the manager's
    // list.
    manager.exportPresets.push_back(OVExportPresets::quick);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " " + c.format.value_or(""));
        received.clear();
        start(*host);
        choose(c.preset);
        if (c.format) {
            EXPECT_TRUE(received.empty()) << "the container comes first";
            EXPECT_EQ(titles(), (std::vector<std::string>{"Export as MOV", "Export as MP4", "Cancel"}));
            choose(*c.format);
        }
        ASSERT_EQ(received.size(), 1u);
        expectOnlyFields(*received[0], c.expected);
        EXPECT_TRUE(dismissedBeforeCompletion);
    }
}

TEST_F(ExportSheetsTest, TheSheetKeepsItsOwnOrderAndOffersOnlyTheListedPresets) {
    using enum OVExportPresets;
    struct Case {
        std::vector<OVExportPresets> presets;
        std::vector<std::string> titles;
    };
    // The second row lists advanced first and quick third, yet the sheet shows quick first and
    // advanced just before Cancel. An empty list still leaves Cancel.
    const Case cases[] = {
        {{original, compressed, duck3db, extractAudio, advanced},
         {"Save as Original Size", "Compress for Sharing", "-3dB for Web", "Extract Audio Only",
          "Advanced Export Options", "Cancel"}},
        {{advanced, extractAudio, quick, compressed},
         {"Quick Export", "Compress for Sharing", "Extract Audio Only", "Advanced Export Options", "Cancel"}},
        {{}, {"Cancel"}},
    };
    for (const Case& c : cases) {
        manager.exportPresets = c.presets;
        start(*host);
        EXPECT_EQ(titles(), c.titles);
        EXPECT_EQ(sheet()->title, "");
        EXPECT_EQ(sheet()->message(), "");
        choose("Cancel");
        EXPECT_FALSE(host->presentedViewController());
    }
    EXPECT_TRUE(received.empty());
}

TEST_F(ExportSheetsTest, CancellingEitherSheetCallsNothing) {
    // These three presets open the container sheet, so the second Cancel acts on that one.
    for (const char* preset : {"Save as Original Size", "Compress for Sharing", "-3dB for Web"}) {
        start(*host);
        choose(preset);
        choose("Cancel");
        EXPECT_FALSE(host->presentedViewController());
    }
    start(*host);
    choose("Cancel");
    // Extra time, so that a completion arriving late would still be seen.
    advance(5);
    EXPECT_TRUE(received.empty());
}

TEST_F(ExportSheetsTest, BothSheetsAnchorAtTheNavigationBarsEndOrOffTheViewsCorner) {
    window->setFrame({0, 0, 1024, 768});
    auto navigation = std::make_shared<UINavigationController>(host);
    UIViewController::setRootViewController(*window, navigation);
    window->layoutIfNeeded();
    const CGRect bar = navigation->navigationBar().frame();
    start(*host);
    ASSERT_TRUE(sheet());
    // With a bar 1024 wide the anchor starts at 980 and is 24 wide, which ends it 20 short of the
    // right edge.
    EXPECT_EQ(sheet()->popoverPresentationController().sourceRect,
              (CGRect{bar.size.width - 44, bar.origin.y, 24, bar.size.height}));
    // Beside the anchor at the bar's right end, as a popover.
    const CGRect panel = sheet()->panel().frame();
    EXPECT_NEAR(panel.maxX(), 1024 - 16, 1);
    // The bar's bottom is taken in the host view's coordinates and converted to the window's,
    // where the panel is measured; the panel starts 8 below it.
    EXPECT_NEAR(panel.minY(),
                host->view().convertRectToView(CGRect{0, bar.maxY(), 1, 1}, window.get()).minY() + 8, 1);
    // The image is written for viewing; nothing here compares its pixels.
    ASSERT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "export-preset-sheet-wide.png", 1));
    choose("Compress for Sharing");
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->popoverPresentationController().sourceRect,
              (CGRect{bar.size.width - 44, bar.origin.y, 24, bar.size.height}));
    ASSERT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "export-format-sheet-wide.png", 1));
    choose("Cancel");

    auto bare = std::make_shared<UIViewController>();
    UIViewController::setRootViewController(*window, bare);
    window->layoutIfNeeded();
    manager.initiateVideoExportFlow(*bare, nullptr, [](auto) {});
    advance(1);
    auto bareSheet = std::dynamic_pointer_cast<UIAlertController>(bare->presentedViewController());
    ASSERT_TRUE(bareSheet);
    // Without a navigation bar the rect comes from zeros: 0 - 44 is -44, with no height. That lies
    // left of the view, and the panel is held at the margins of 16 and 8.
    EXPECT_EQ(bareSheet->popoverPresentationController().sourceRect, (CGRect{-44, 0, 24, 0}));
    window->layoutIfNeeded();
    EXPECT_NEAR(bareSheet->panel().frame().minX(), 16, 1);
    EXPECT_NEAR(bareSheet->panel().frame().minY(), 8, 1);
}

TEST_F(ExportSheetsTest, OnANarrowWindowBothSheetsRiseFromTheBottom) {
    start(*host);
    EXPECT_NEAR(sheet()->panel().frame().maxY(), 640 - 16, 1);
    ASSERT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "export-preset-sheet-narrow.png", 2));
    choose("-3dB for Web");
    EXPECT_NEAR(sheet()->panel().frame().maxY(), 640 - 16, 1);
    ASSERT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "export-format-sheet-narrow.png", 2));
    choose("Export as MOV");
    ASSERT_EQ(received.size(), 1u);
}

TEST_F(ExportSheetsTest, AdvancedOptionsPresentTheSharedScreenWithTheManagersFlags) {
    // One flag is switched off and the other left alone, so a screen that ignored the manager's
    // values or mixed them up would be noticed.
    manager.showAudioOptionsInAdvancedExport = false;
    start(*host);
    choose("Advanced Export Options");
    auto screen = std::dynamic_pointer_cast<OVAdvancedExportViewController>(host->presentedViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen, sharedAdvancedExportViewController());
    EXPECT_FALSE(screen->showAudioOptions);
    EXPECT_TRUE(screen->showExtractAudio);
    screen->exportTapped();
    EXPECT_TRUE(received.empty()) << "only once the screen is gone";
    advance(1);
    ASSERT_EQ(received.size(), 1u);
    // Compares pointers: the caller receives the screen's own configuration object and not a copy.
    EXPECT_EQ(received[0], screen->exportConfiguration);
    EXPECT_TRUE(dismissedBeforeCompletion);
}

} // namespace
