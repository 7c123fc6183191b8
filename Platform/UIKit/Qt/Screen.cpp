#include "UIKit/UIScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace UIKit {

UIScreen& UIScreen::main() {
    static UIScreen screen;
    return screen;
}

CGFloat UIScreen::scale() const {
    if (scale_ > 0) {
        return scale_;
    }
    if (QGuiApplication::instance() && QGuiApplication::primaryScreen()) {
        return QGuiApplication::primaryScreen()->devicePixelRatio() >= 1.5 ? 2 : 1;
    }
    return 1;
}

CGRect UIScreen::bounds() const {
    if (!bounds_.isEmpty()) {
        return bounds_;
    }
    if (QGuiApplication::instance() && QGuiApplication::primaryScreen()) {
        const QRect g = QGuiApplication::primaryScreen()->geometry();
        return {0, 0, static_cast<CGFloat>(g.width()), static_cast<CGFloat>(g.height())};
    }
    return {0, 0, 1024, 768};
}

} // namespace UIKit
