/*
 * Gives tests a UI window whose root view is already in place, and turns a drag into a series of
 * touches with time passing between them.
 */
#pragma once

#include "support/ScreenshotFolder.h"

#include "UIKit/Views/UIWindow.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

// A test on the manual clock with a window that is never shown, driven by synthesised touches.
class AppWindowTest : public ::testing::Test {
protected:
    explicit AppWindowTest(UIKit::CGSize size = {400, 300})
        : window(std::make_shared<UIKit::UIWindow>(UIKit::CGRect{0, 0, size.width, size.height})),
          root(std::make_shared<UIKit::UIView>()) {
        window->setRootView(root);
    }

    // The last move lands exactly on `to`, at the same clock time as the end. Ten steps take 0.2
    // seconds.
    void drag(UIKit::CGPoint from, UIKit::CGPoint to, int steps = 10) {
        window->sendTouch(UIKit::UITouchPhase::began, from);
        for (int i = 1; i <= steps; ++i) {
            TestSupport::advance(0.02);
            window->sendTouch(UIKit::UITouchPhase::moved,
                              {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        }
        window->sendTouch(UIKit::UITouchPhase::ended, to);
    }

    static std::filesystem::path screenshotFolder() { return TestSupport::screenshotFolder(); }

    // Declared first, so it is constructed before the window and views and destroyed after them.
    TestSupport::TestRuntime runtime;
    std::shared_ptr<UIKit::UIWindow> window;
    std::shared_ptr<UIKit::UIView> root;
};
