#pragma once

#include "UIKit/Views/UITraitCollection.h"

#include <functional>
#include <memory>

namespace UIKit {

class UIImage;

// A colour in sRGB with straight (not premultiplied) alpha. A dynamic colour resolves against the
// trait collection it is drawn with (light or dark appearance).
class UIColor {
public:
    using Provider = std::function<UIColor(const UITraitCollection&)>;

    UIColor() = default; // clear
    UIColor(double red, double green, double blue, double alpha = 1.0);
    static UIColor white(double white, double alpha = 1.0) { return {white, white, white, alpha}; }
    static UIColor dynamic(Provider provider);
    // 0xRRGGBB
    static UIColor hex(unsigned rgb, double alpha = 1.0);
    // Paints `image` tiled from the origin of what it is drawn in (a view's or a layer's top-left
    // corner), in the image's points. Its components are those of clear; no image gives clear.
    static UIColor patternImage(const UIImage& image);

    static UIColor clearColor() { return {}; }
    static UIColor blackColor() { return {0, 0, 0}; }
    static UIColor whiteColor() { return {1, 1, 1}; }
    static UIColor grayColor() { return {0.5, 0.5, 0.5}; }
    static UIColor lightGrayColor() { return white(2.0 / 3.0); }
    static UIColor darkGrayColor() { return white(1.0 / 3.0); }
    static UIColor redColor() { return {1, 0, 0}; }
    static UIColor greenColor() { return {0, 1, 0}; }
    static UIColor blueColor() { return {0, 0, 1}; }
    static UIColor yellowColor() { return {1, 1, 0}; }
    static UIColor orangeColor() { return {1, 0.5, 0}; }
    static UIColor cyanColor() { return {0, 1, 1}; }
    static UIColor magentaColor() { return {1, 0, 1}; }
    static UIColor purpleColor() { return {0.5, 0, 0.5}; }
    static UIColor brownColor() { return {0.6, 0.4, 0.2}; }

    static UIColor systemBlueColor();
    static UIColor systemRedColor();
    static UIColor systemGreenColor();
    static UIColor systemOrangeColor();
    static UIColor systemYellowColor();
    static UIColor systemGrayColor();
    static UIColor systemBackgroundColor();
    static UIColor labelColor();
    static UIColor secondaryLabelColor();
    static UIColor placeholderTextColor();
    static UIColor separatorColor();
    // Dark text on light backgrounds: black, unless the application has given its own colour,
    // which then takes its place everywhere. Main thread.
    static UIColor darkTextColor();
    static void setDarkTextColor(const UIColor& color);

    UIColor withAlphaComponent(double alpha) const;
    UIColor resolved(const UITraitCollection& traits) const;

    // Components of the colour in the light appearance.
    double red() const { return resolvedLight().r_; }
    double green() const { return resolvedLight().g_; }
    double blue() const { return resolvedLight().b_; }
    double alpha() const { return resolvedLight().a_; }
    bool isDynamic() const { return provider_ != nullptr; }
    // The tiled image of a pattern colour; nothing for a plain colour.
    const std::shared_ptr<const UIImage>& pattern() const { return pattern_; }

    // Component-wise blend, used by animations.
    static UIColor interpolate(const UIColor& from, const UIColor& to, double t);
    bool operator==(const UIColor& o) const;

private:
    UIColor resolvedLight() const;
    double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
    std::shared_ptr<const Provider> provider_;
    std::shared_ptr<const UIImage> pattern_;
};

} // namespace UIKit
