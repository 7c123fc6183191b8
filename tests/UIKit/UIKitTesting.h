#pragma once

#include "UIKit/UIWindow.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

// A test on the manual clock with a window of 400 × 300 points that is never shown.
class UIKitTest : public ::testing::Test {
protected:
    UIKitTest() : window(std::make_shared<UIKit::UIWindow>(UIKit::CGRect{0, 0, 400, 300})) {
        root = std::make_shared<UIKit::UIView>();
        window->setRootView(root);
    }

    void touch(UIKit::UITouchPhase phase, UIKit::CGPoint p) { window->sendTouch(phase, p); }
    void drag(UIKit::CGPoint from, UIKit::CGPoint to, double seconds, int steps = 10) {
        touch(UIKit::UITouchPhase::began, from);
        for (int i = 1; i <= steps; ++i) {
            TestSupport::advance(seconds / steps);
            touch(UIKit::UITouchPhase::moved, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        }
        touch(UIKit::UITouchPhase::ended, to);
    }

    TestSupport::TestRuntime runtime;
    std::shared_ptr<UIKit::UIWindow> window;
    std::shared_ptr<UIKit::UIView> root;
};

// Where screenshots go: $VELMORA_SCREENSHOT_DIR, else <build>/screenshots.
inline std::filesystem::path screenshotFolder() {
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) return dir;
    if (const char* build = std::getenv("VELMORA_BUILD_DIR")) return std::filesystem::path(build) / "screenshots";
    return VELMORA_SCREENSHOT_FOLDER;
}

inline bool near(const UIKit::UIColor& c, double r, double g, double b, double tolerance = 0.03) {
    return std::fabs(c.red() - r) <= tolerance && std::fabs(c.green() - g) <= tolerance && std::fabs(c.blue() - b) <= tolerance;
}
