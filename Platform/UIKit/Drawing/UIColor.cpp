/*
 * Holds a colour as clamped components, as a provider that picks a colour for given traits, or as
 * a tiled image. The last two leave the components at clear, so numbers are read only after
 * resolving. The named system colours are built once and copied out, so repeated calls share one
 * provider and compare equal.
 */
#include "UIKit/Drawing/UIColor.h"

#include "UIKit/Drawing/UIImage.h"

#include <algorithm>

namespace UIKit {

// Components outside 0 to 1 are clamped, so an alpha of 1.4 is stored as 1.
UIColor::UIColor(double red, double green, double blue, double alpha)
    : r_(std::clamp(red, 0.0, 1.0)), g_(std::clamp(green, 0.0, 1.0)), b_(std::clamp(blue, 0.0, 1.0)),
      a_(std::clamp(alpha, 0.0, 1.0)) {}

UIColor UIColor::dynamic(Provider provider) {
    UIColor color;
    color.provider_ = std::make_shared<const Provider>(std::move(provider));
    return color;
}

UIColor UIColor::hex(unsigned rgb, double alpha) {
    // For 0x007aff the shifts give 0, 0x7a and 0xff, so the components are 0, 122/255 (about 0.48)
    // and 1.
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

UIColor UIColor::patternImage(const UIImage& image) {
    UIColor color;
    if (!image.isNull())
        color.pattern_ = std::make_shared<const UIImage>(image);
    return color;
}

namespace {
UIColor lightOrDark(UIColor light, UIColor dark) {
    return UIColor::dynamic([light, dark](const UITraitCollection& traits) {
        return traits.userInterfaceStyle == UIUserInterfaceStyle::dark ? dark : light;
    });
}

// One shared colour, returned by reference so that the setter can replace it; copies handed out
// earlier keep their old value.
UIColor& darkText() {
    static UIColor color = UIColor::blackColor();
    return color;
}
} // namespace

UIColor UIColor::systemBlueColor() {
    static const UIColor color = lightOrDark(hex(0x007aff), hex(0x0a84ff));
    return color;
}
UIColor UIColor::systemRedColor() {
    static const UIColor color = lightOrDark(hex(0xff3b30), hex(0xff453a));
    return color;
}
UIColor UIColor::systemGreenColor() {
    static const UIColor color = lightOrDark(hex(0x34c759), hex(0x30d158));
    return color;
}
UIColor UIColor::systemOrangeColor() {
    static const UIColor color = lightOrDark(hex(0xff9500), hex(0xff9f0a));
    return color;
}
UIColor UIColor::systemYellowColor() {
    static const UIColor color = lightOrDark(hex(0xffcc00), hex(0xffd60a));
    return color;
}
UIColor UIColor::systemGrayColor() {
    static const UIColor color = lightOrDark(hex(0x8e8e93), hex(0x8e8e93));
    return color;
}
UIColor UIColor::systemBackgroundColor() {
    static const UIColor color = lightOrDark(whiteColor(), blackColor());
    return color;
}
UIColor UIColor::labelColor() {
    static const UIColor color = lightOrDark(blackColor(), whiteColor());
    return color;
}
UIColor UIColor::secondaryLabelColor() {
    static const UIColor color = lightOrDark(hex(0x3c3c43, 0.6), hex(0xebebf5, 0.6));
    return color;
}
UIColor UIColor::placeholderTextColor() {
    static const UIColor color = lightOrDark(hex(0x3c3c43, 0.3), hex(0xebebf5, 0.3));
    return color;
}
UIColor UIColor::darkTextColor() {
    return darkText();
}
void UIColor::setDarkTextColor(const UIColor& color) {
    darkText() = color;
}

UIColor UIColor::separatorColor() {
    static const UIColor color = lightOrDark(hex(0x3c3c43, 0.29), hex(0x545458, 0.6));
    return color;
}

UIColor UIColor::withAlphaComponent(double alpha) const {
    // The traits are not known yet, so the new provider keeps a copy of this colour and applies
    // the alpha after resolving it.
    if (provider_) {
        auto base = *this;
        return dynamic(
            [base, alpha](const UITraitCollection& t) { return base.resolved(t).withAlphaComponent(alpha); });
    }
    return {r_, g_, b_, alpha};
}

UIColor UIColor::resolved(const UITraitCollection& traits) const {
    // A provider may itself return a dynamic colour, so resolving goes on until a plain one comes
    // out.
    return provider_ ? (*provider_)(traits).resolved(traits) : *this;
}

UIColor UIColor::resolvedLight() const {
    return provider_ ? resolved(UITraitCollection{}) : *this;
}

UIColor UIColor::interpolate(const UIColor& from, const UIColor& to, double t) {
    // Both ends are fixed to light, so the blend is never dynamic. From 0.2 to 0.6 at t = 0.25
    // gives 0.3.
    const UIColor a = from.resolvedLight(), b = to.resolvedLight();
    return {a.r_ + (b.r_ - a.r_) * t, a.g_ + (b.g_ - a.g_) * t, a.b_ + (b.b_ - a.b_) * t,
            a.a_ + (b.a_ - a.a_) * t};
}

bool UIColor::operator==(const UIColor& o) const {
    // Patterns are compared first, because their components alone would match those of clear.
    if (pattern_ || o.pattern_)
        return pattern_ && o.pattern_ && *pattern_ == *o.pattern_;
    if (provider_ || o.provider_) {
        // Two dynamic colours built separately differ even if they resolve alike.
        return provider_ == o.provider_;
    }
    return r_ == o.r_ && g_ == o.g_ && b_ == o.b_ && a_ == o.a_;
}

} // namespace UIKit
