#pragma once

#include "UIKit/Application/EventLoop.h"
#include "UIKit/Views/UIWindow.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// A test on the manual clock with a window of 400 × 300 points that is never shown.
class UIKitTest : public ::testing::Test {
protected:
    UIKitTest() : window(makeWindow()) {
        root = std::make_shared<UIKit::UIView>();
        window->setRootView(root);
    }

    void touch(UIKit::UITouchPhase phase, UIKit::CGPoint p) { window->sendTouch(phase, p); }
    void drag(UIKit::CGPoint from, UIKit::CGPoint to, double seconds, int steps = 10) {
        touch(UIKit::UITouchPhase::began, from);
        for (int i = 1; i <= steps; ++i) {
            TestSupport::advance(seconds / steps);
            touch(UIKit::UITouchPhase::moved,
                  {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        }
        touch(UIKit::UITouchPhase::ended, to);
    }

    TestSupport::TestRuntime runtime;
    std::shared_ptr<UIKit::UIWindow> window;
    std::shared_ptr<UIKit::UIView> root;

private:
    // The application makes its toolkit's application object before any work starts; made in the
    // middle of a test, at the first text measured, it would set the locale under a worker that
    // reads it (the music library's collation).
    static std::shared_ptr<UIKit::UIWindow> makeWindow() {
        UIKit::EventLoop::makeApplication();
        return std::make_shared<UIKit::UIWindow>(UIKit::CGRect{0, 0, 400, 300});
    }
};

inline bool near(const UIKit::UIColor& c, double r, double g, double b, double tolerance = 0.03) {
    return std::fabs(c.red() - r) <= tolerance && std::fabs(c.green() - g) <= tolerance &&
           std::fabs(c.blue() - b) <= tolerance;
}
