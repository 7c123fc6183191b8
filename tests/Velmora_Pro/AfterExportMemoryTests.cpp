// The memory an export takes is given back once its after-export screen has closed.

#include "ReelExportFixture.h"

#include "Foundation/DispatchQueue.h"
#include "OVBasePackage/Published/OVVideoPublishedViewController.h"
#include "UIKit/Controls/UIButton.h"

#include "support/InstrumentedAllocator.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The process's resident size in MB, as the system counts it.
double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

// The largest resident size the process has had, in MB.
double peakResidentMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

struct ReelExports : ReelExportFixture {
    ReelExports() : ReelExportFixture(4) {}

    // A reel of `picture` through the reel screen, to its after-export screen, which is then closed
    // with its own button; answers whether the screen showed.
    bool exportReelAndClose(const std::filesystem::path& picture) {
        auto reel = open("toReelExport");
        if (!reel)
            return false;
        pick(*reel, picture);
        // On the manual clock the export takes no time, less than the reel screen's way out: the
        // screen is gone before the main screen's handler starts the export, as after a real one.
        std::optional<VelmoraPro::VideoExportOptions> chosen;
        const auto startExport = reel->completionHandler;
        reel->completionHandler = [&chosen](const VelmoraPro::VideoExportOptions& options) {
            chosen = options;
        };
        reel->exportButton->sendActions(UIKit::UIControlEventTouchUpInside);
        screen->dismiss(true);
        reel.reset();
        TestSupport::advance(UIKit::UIViewController::transitionDuration);
        if (!chosen)
            return false;
        startExport(std::exchange(chosen, std::nullopt).value());
        std::shared_ptr<OVBasePackage::OVVideoPublishedViewController> published;
        for (int round = 0; round < 600 && !published; ++round) {
            Foundation::DispatchQueue::waitForBackgroundWork();
            TestSupport::advance(0.1);
            published = std::dynamic_pointer_cast<OVBasePackage::OVVideoPublishedViewController>(
                screen->presentedViewController());
        }
        if (!published)
            return false;
        TestSupport::advance(1.0);
        published->closeButton->sendActions(UIKit::UIControlEventTouchUpInside);
        published.reset();
        TestSupport::advance(1.0);
        return !screen->presentedViewController();
    }
};

} // namespace

// A phone's photo made into five reels: once each after-export screen has closed, the process is
// back within 30 MB of its size before the first.
TEST(AfterExportMemory, FiveReelsGiveTheirMemoryBackOnceTheirScreensClose) {
    if (TestSupport::instrumentedAllocator)
        GTEST_SKIP() << "the sanitizers' allocators keep what is freed";
    ReelExports f;
    const auto picture = f.writePicture("photo.jpg", 4032, 3024, 1);
    const double before = residentMB();
    std::vector<double> after;
    for (int n = 0; n < 5; ++n) {
        ASSERT_TRUE(f.exportReelAndClose(picture)) << "reel " << n + 1;
        after.push_back(residentMB());
    }
    std::cout << "resident MB before the first reel " << before << ", after each";
    for (const double size : after)
        std::cout << " " << size;
    std::cout << ", at most " << peakResidentMB() << "\n";
    EXPECT_LT(after.back() - before, 30.0);
}
