#include "UIKit/Qt/QtBridge.h"

#include <QFontMetricsF>

namespace UIKit {

namespace {
QFontMetricsF metrics(const UIFont& f) {
    return QFontMetricsF(QtBridge::font(f), &QtBridge::measuringDevice());
}
} // namespace

CGFloat UIFont::ascender() const {
    return metrics(*this).ascent();
}
CGFloat UIFont::descender() const {
    return -metrics(*this).descent();
}
CGFloat UIFont::lineHeight() const {
    return metrics(*this).height();
}
CGFloat UIFont::capHeight() const {
    return metrics(*this).capHeight();
}

} // namespace UIKit
