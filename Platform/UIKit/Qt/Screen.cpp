#include "UIKit/Views/UIScreen.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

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

CGRect UIScreen::nativeBounds() const {
    CGFloat width = 0, height = 0;
    if (bounds_.isEmpty() && QGuiApplication::instance() && QGuiApplication::primaryScreen()) {
        const QScreen& screen = *QGuiApplication::primaryScreen();
        width = std::round(screen.geometry().width() * screen.devicePixelRatio());
        height = std::round(screen.geometry().height() * screen.devicePixelRatio());
    } else {
        const CGRect points = bounds();
        width = points.size.width * scale();
        height = points.size.height * scale();
    }
    return {0, 0, std::min(width, height), std::max(width, height)};
}

} // namespace UIKit
