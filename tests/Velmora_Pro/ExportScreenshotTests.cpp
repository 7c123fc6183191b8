/*
 * Opens the export menu and then a real WAV export on one fixture, saving a PNG of the window at
 * each stage, the second caught while the progress overlay reads between 40 and 80 percent.
 */
#include "ExportFixture.h"

#include "support/ScreenshotFolder.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/RunLoop.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "Velmora_Pro/Export/ExportMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace OVBasePackage;

namespace {

void shoot(ExportFixture& f, const char* name) {
    f.window->layoutIfNeeded();
    const auto path = TestSupport::screenshotFolder() / name;
    // A failed assertion leaves only this helper, not the test, and keeps file_size from throwing
    // on a missing file.
    ASSERT_TRUE(UIKit::renderToPNG(*f.window, path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

int shownPercent(ExportFixture& f) {
    const auto elements = OverlayElements::find(overlayHost(*f.screen));
    if (!elements.percentage)
        return -1;
    const std::string text = elements.percentage->text(); // "(41%)"
    // Skips the bracket, and atoi stops at the percent sign, so "(41%)" gives 41; text of two
    // characters or fewer gives -1, which the polling below takes as not there yet.
    return text.size() > 2 ? std::atoi(text.c_str() + 1) : -1;
}

} // namespace

TEST(ExportScreenshots, MenuAndOverlayMidExport) {
    ExportFixture f("Evening Session.wav", 44100 * 40);
    VelmoraPro::showExportMenu(*f.screen);
    TestSupport::advance(0.5);
    shoot(f, "export-menu.png");
    f.alert()->dismiss(false);
    TestSupport::runUntilIdle();

    // The render runs on the pool while this thread plays the main thread, taking the progress it posts.
    Foundation::DispatchQueue::setRunsBackgroundWorkInline(false);
    VelmoraPro::startExport(*f.screen, {VelmoraPro::ExportType::wav,
                                        44100,
                                        VelmoraPro::Mp3Type::standard,
                                        VelmoraPro::WAVType::standard,
                                        2,
                                        {}});
    f.rig.runtime.clock().setTime(f.rig.runtime.clock().now() + 0.4);
    // The round limit ends the wait if progress never reaches 40, leaving the check below to fail
    // instead of hanging.
    for (int round = 0; round < 2'000'000 && shownPercent(f) < 40; ++round) {
        Foundation::RunLoop::main().runDueTasks();
        std::this_thread::yield();
    }
    EXPECT_GE(shownPercent(f), 40);
    EXPECT_LE(shownPercent(f), 80);
    shoot(f, "export-overlay.png");
    TestSupport::runUntilIdle();
    TestSupport::advance(1.0);
    EXPECT_FALSE(f.overlayShown());
}
