/*
 * Draws a known symbol afresh on each call, in white on a transparent ground, and marks it as a
 * template.
 */
#include "UIKit/Drawing/SystemImages.h"

#include "UIKit/Drawing/CGPath.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"

namespace UIKit {
namespace {

constexpr CGFloat symbolHeight = 25;

// A cloud: three bumps over a flat, rounded base, in a box of 34 × 25 points.
UIImage cloud() {
    return UIGraphicsImageRenderer(CGSize{34, symbolHeight})
        .image([](CGContext& context) {
            context.setFillColor(UIColor::whiteColor());
            context.fillEllipse(CGRect{{3, 10}, {12, 12}});
            context.fillEllipse(CGRect{{9, 3}, {15, 15}});
            context.fillEllipse(CGRect{{18, 8.5}, {13, 13}});
            // The base spans x 3 to 31 and y 14 to 22, meeting the outer bumps' left and right
            // edges and filling the gaps beneath all three.
            CGPath base;
            base.addRoundedRect(CGRect{{3, 14}, {28, 8}}, 4);
            context.addPath(base);
            context.fillPath();
        })
        .withRenderingMode(UIImageRenderingMode::alwaysTemplate);
}

} // namespace

UIImage systemImageNamed(const std::string& name) {
    if (name == "icloud")
        return cloud();
    return {};
}

} // namespace UIKit
