/*
 * Renders the export screen in reel and video mode, at a phone's and a desktop's window size, and
 * saves each of the four combinations as a PNG file in the screenshot folder.
 */
#include "ReelExportFixture.h"

#include "support/ScreenshotFolder.h"

#include "MasteringFrontEnd/Sliders/ExtendedUISlider.h"

#include "UIKit/Drawing/RenderToPNG.h"

#include <gtest/gtest.h>

namespace {

void shoot(ReelExportFixture& f, const std::string& name) {
    f.window->layoutIfNeeded();
    const auto path = TestSupport::screenshotFolder() / name;
    // A failed ASSERT leaves just this helper, and the test goes on to its next picture. It also
    // keeps file_size, which throws for a missing file, from being reached.
    ASSERT_TRUE(UIKit::renderToPNG(*f.window, path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

} // namespace

TEST(ReelExportScreenshots, ReelAndVideoModeWithAPictureOnAPhoneAndADesktopWindow) {
    const struct {
        UIKit::CGSize size;
        const char* suffix;
    } windows[] = {{{390, 844}, "phone"}, {{1280, 800}, "desktop"}};
    for (const auto& window : windows)
        for (const char* segue : {"toReelExport", "toVideoExport"}) {
            SCOPED_TRACE(segue);
            ReelExportFixture f(40, window.size);
            auto reel = f.open(segue);
            ASSERT_TRUE(reel);
            f.move(*reel->slider, 0.3f);
            f.pick(*reel, f.writePicture("landscape.jpg", 1200, 800, 1));
            TestSupport::advance(1.0); // the waveform's reveal
            const std::string mode = std::string(segue) == "toReelExport" ? "reel" : "video";
            shoot(f, "reel-export-" + mode + "-" + window.suffix + ".png");
        }
}
