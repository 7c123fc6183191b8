/*
 * Draws the named system images in code and gives an empty image for a name it does not know.
 */
#include "UIKit/SystemImages.h"

#include "UIKit/CGPath.h"
#include "UIKit/UIGraphicsImageRenderer.h"

#include <cmath>

namespace UIKit {
namespace {

constexpr CGFloat symbolHeight = 25;

// A cloud of three bumps on a flat base, in a box of 34 × 25 points.
UIImage cloud() {
    const CGSize size{34, symbolHeight};
    return UIGraphicsImageRenderer(size)
        .image([&](CGContext& context) {
            CGPath outline;
            // With y growing downwards, angle π/2 points down: the first arc starts at (8, 15 + 6)
            // = (8, 21) and the last ends at (25, 14 + 7) = (25, 21). Closing the path then draws
            // the level base.
            outline.moveTo({8, 21});
            outline.addArc({8, 15}, 6, M_PI / 2, 3 * M_PI / 2 - 0.25, false);
            outline.addArc({15, 10}, 7, M_PI + 0.55, 2 * M_PI - 0.35, false);
            outline.addArc({25, 14}, 7, 3 * M_PI / 2 - 0.6, M_PI / 2, false);
            outline.closeSubpath();
            // A template image is tinted where it is used, so only the coverage of this white
            // matters.
            context.setStrokeColor(UIColor::whiteColor());
            context.setLineWidth(2.2);
            context.setLineJoin(CGLineJoin::round);
            context.addPath(outline);
            context.strokePath();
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
