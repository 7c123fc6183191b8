#pragma once

#include "UIKit/Views/UIWindow.h"

#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace UIKit {

// The desktop window that shows a UIWindow: paints its tree at the display's scale, and turns mouse,
// touch and key events into the toolkit's touches and key presses.
struct UIWindow::Host {
    Host(UIWindow& window, const std::string& title);
    ~Host();
    void show();
    bool embed(std::uintptr_t parent, std::function<void()> askForSize);
    std::uintptr_t nativeWindow() const;
    void resize(int width, int height);
    void setMinimumSize(CGSize size);
    void update();
    void setTitle(const std::string& title);

    struct Widget;
    std::unique_ptr<Widget> widget;
    std::unique_ptr<QWindow> foreignParent; // the other program's window we are embedded in
    std::unique_ptr<QTimer> embedding;      // waits for that window to be on screen

private:
    void enterParent();
};

} // namespace UIKit
