/*
 * Supplies the restyled screens' colours and paints gradients by rendering a gradient layer into
 * an image and wrapping that image as a pattern colour. Such a colour fits only the size it was
 * made for, so callers have to style a view again after its size changes.
 */
#include "OVBasePackage/Published/OVPublishedTheme.h"

#include "OVBasePackage/UI/UIColorHex.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "UIKit/Views/CAShapeLayer.h"

namespace OVBasePackage::OVPublishedTheme {

using namespace UIKit;

const UIColor& purple() {
    static const UIColor color = *colorFromHex("a40ada");
    return color;
}

const UIColor& violet() {
    static const UIColor color = *colorFromHex("7b1ff0");
    return color;
}

const UIColor& cyan() {
    static const UIColor color = *colorFromHex("1bc7ed");
    return color;
}

std::optional<UIColor> horizontalGradient(const CGRect& bounds, const UIColor& from, const UIColor& to) {
    // Written as negated comparisons so that a NaN size is turned away along with zero and
    // negative ones.
    if (!(bounds.size.width > 0) || !(bounds.size.height > 0))
        return std::nullopt;
    CAGradientLayer gradient;
    gradient.setFrame(bounds);
    gradient.colors = {from, to};
    gradient.startPoint = {0, 0.5};
    gradient.endPoint = {1, 0.5};
    const UIImage image = UIGraphicsImageRenderer(bounds.size).image([&](CGContext& context) {
        // Moves the layer's own origin to the image's corner, so that bounds which do not start at
        // zero still fill the image.
        context.translateBy(-gradient.bounds().origin.x, -gradient.bounds().origin.y);
        gradient.drawInContext(context);
    });
    return UIColor::patternImage(image);
}

void styleGradientButton(UIView& view) {
    if (const auto border = horizontalGradient(view.bounds(), purple(), cyan()))
        view.layer().setBorderColor(*border);
    if (auto* button = dynamic_cast<UIButton*>(&view))
        button->setTitleColor(UIColor::whiteColor());
    view.setBackgroundColor(UIColor::clearColor());
    view.layer().setBorderWidth(1.0);
    view.layer().setCornerRadius(5.0);
}

} // namespace OVBasePackage::OVPublishedTheme
