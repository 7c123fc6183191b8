#include "MainScreenFixture.h"

#include "UIKit/RenderToPNG.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// <build>/screenshots, where CTest runs the suite.
std::filesystem::path screenshotFolder() {
    const char* build = std::getenv("VELMORA_BUILD_DIR");
    auto folder = std::filesystem::path(build ? build : "build") / "screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

// A few seconds of a decaying, swelling tone so the waveform has a shape worth looking at.
Foundation::URL writeSong(MainScreenFixture& f) {
    return f.writeFile("Evening Session.wav", 2, 44100 * 6, [](uint32_t c, uint32_t n) {
        const double t = n / 44100.0;
        const double envelope = (0.35 + 0.3 * std::sin(t * 2.1)) * (0.6 + 0.4 * std::fabs(std::sin(t * 9.0)));
        return float(envelope * std::sin(2 * M_PI * (c ? 220.5 : 220) * t));
    });
}

void shoot(const char* name, MainScreenFixture& f, int page = 1) {
    f.show();
    f.screen->tutorialDoneTapped();
    f.screen->setImportedFileToProcess(writeSong(f));
    f.finishLoading();
    f.screen->mainScrollView->setContentOffset({f.screen->mainScrollView->bounds().size.width * page, 0}, false);
    f.screen->activateFrontFilter(false);
    TestSupport::advance(1.0);
    f.window->layoutIfNeeded();
    const auto path = screenshotFolder() / name;
    ASSERT_TRUE(UIKit::renderToPNG(*f.window, path));
    EXPECT_TRUE(std::filesystem::file_size(path) > 0);
}

} // namespace

TEST(MainScreenScreenshots, PhoneTabletAndCustomEqualiser) {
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
