// Shows one window with a button (which has a tool tip) and a slider; prints a line for each action
// it receives, so a test can drive it with real mouse events under a virtual display.

#include "Foundation/DispatchQueue.h"
#include "UIKit/Application/EventLoop.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/Views/UIWindow.h"

#include <cstdio>

using namespace UIKit;

int main() {
    EventLoop::prepare();
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 400, 300});
    window->setTitle("uikit-window-probe");
    auto root = make<UIView>();
    root->setBackgroundColor(UIColor::systemBackgroundColor());
    window->setRootView(root);

    auto button = UIButton::systemButton();
    button->setTitle("Press");
    button->setFrame({100, 50, 200, 60});
    button->setBackgroundColor(UIColor::hex(0xe5e5ea));
    button->toolTip = "Presses the probe's button";
    button->addAction(
        [](UIControl&, const UIEvent*) {
            std::printf("button touchUpInside\n");
            std::fflush(stdout);
        },
        UIControlEventTouchUpInside);
    root->addSubview(button);

    auto slider = make<UISlider>(CGRect{50, 200, 300, 31});
    slider->addAction(
        [](UIControl& c, const UIEvent*) {
            std::printf("slider value %.2f\n", static_cast<UISlider&>(c).value());
            std::fflush(stdout);
        },
        UIControlEventValueChanged);
    slider->addAction(
        [](UIControl&, const UIEvent*) {
            std::printf("slider released\n");
            std::fflush(stdout);
        },
        UIControlEventTouchUpInside | UIControlEventTouchUpOutside);
    root->addSubview(slider);

    window->makeKeyAndVisible();
    // Work posted from another thread reaches the main queue through the event loop.
    Foundation::DispatchQueue::global().async([] {
        Foundation::DispatchQueue::main().asyncAfter(0.05, [] {
            std::printf("main queue ran\n");
            std::fflush(stdout);
        });
    });
    std::printf("ready scale %.0f\n", window->screenScale());
    std::fflush(stdout);
    return EventLoop::run();
}
