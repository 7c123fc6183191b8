/*
 * Paints the content of three kinds of layer into a CGContext: a filled and stroked path, a
 * gradient, and a block of text. Values declared in the constructors are read back under the same
 * string keys through presented() while drawing, whereas plain members such as colors, font or
 * lineDashPattern are used as they stand. Clips and stroke settings are made between saveGState
 * and restoreGState, so they do not carry over into later drawing.
 */
#include "UIKit/Views/CAShapeLayer.h"

#include "UIKit/Drawing/CGContext.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

CAShapeLayer::CAShapeLayer() {
    declare("fillColor", UIColor::blackColor());
    declare("strokeColor", UIColor::clearColor());
    declare("lineWidth", 1.0);
    declare("strokeStart", 0.0);
    declare("strokeEnd", 1.0);
}

void CAShapeLayer::setPath(const CGPath& path) {
    path_ = path;
    // path_ is a plain member rather than a declared value, so the setter has to ask for the
    // redraw itself.
    setNeedsDisplay();
}

CGRect CAShapeLayer::drawnBounds() const {
    if (path_.isEmpty())
        return bounds();
    // The box grows by the whole line width on each side: a 10 × 10 path box with lineWidth 4
    // becomes 18 × 18. Empty bounds add nothing to the union, so the path's box then stands alone.
    const double reach = get<double>("lineWidth");
    return bounds().unionWith(path_.boundingBox().insetBy(-reach, -reach));
}

void CAShapeLayer::drawInContext(CGContext& context) {
    if (path_.isEmpty()) {
        return;
    }
    const UIColor fill = presented<UIColor>("fillColor");
    // A dynamic colour is let through whatever its alpha() reads; just a fixed colour without
    // alpha skips the fill.
    if (fill.alpha() > 0 || fill.isDynamic()) {
        context.setFillColor(fill);
        context.addPath(path_);
        context.fillPath(evenOddFill);
    }
    const UIColor stroke = presented<UIColor>("strokeColor");
    const double width = presented<double>("lineWidth");
    const double start = std::clamp(presented<double>("strokeStart"), 0.0, 1.0);
    const double end = std::clamp(presented<double>("strokeEnd"), 0.0, 1.0);
    // Both ends are already clamped to 0...1, so a reversed or empty range such as 0.7 to 0.3
    // draws no outline. Returning before saveGState keeps the saves and restores paired.
    if (width <= 0 || end <= start || (stroke.alpha() <= 0 && !stroke.isDynamic())) {
        return;
    }
    context.saveGState();
    context.setStrokeColor(stroke);
    context.setLineWidth(width);
    context.setLineCap(lineCap);
    context.setLineJoin(lineJoin);
    if (start > 0 || end < 1) {
        context.strokePartialPath(path_, start, end);
    } else {
        if (!lineDashPattern.empty()) {
            context.setLineDash(0, lineDashPattern);
        }
        context.addPath(path_);
        context.strokePath();
    }
    context.restoreGState();
}

void CAGradientLayer::drawInContext(CGContext& context) {
    if (colors.empty()) {
        return;
    }
    std::vector<CGGradientStop> stops;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // An explicit location wins; colours past the end of the list fall back to even spacing by
        // index. Three colours with locations {0.2} land at 0.2, 0.5 and 1. A lone colour takes 0,
        // which avoids dividing by zero.
        const CGFloat location = i < locations.size() ? locations[i]
                                 : colors.size() == 1
                                     ? 0
                                     : static_cast<CGFloat>(i) / static_cast<CGFloat>(colors.size() - 1);
        stops.push_back({colors[i], location});
    }
    const CGRect b = bounds();
    // Maps unit coordinates into the bounds: in bounds (10, 20, 100, 50) the point (0.5, 1)
    // becomes (60, 70).
    const auto at = [&](CGPoint unit) {
        return CGPoint{b.origin.x + unit.x * b.size.width, b.origin.y + unit.y * b.size.height};
    };
    context.saveGState();
    context.clip(b);
    if (type == CAGradientLayerType::radial) {
        const CGPoint c = at(startPoint), e = at(endPoint);
        // The radius is measured after mapping to the bounds, so it depends on their shape: the
        // default points in a 100 × 50 layer give a radius of 50 around the middle of the top
        // edge.
        context.drawRadialGradient(stops, c, std::hypot(e.x - c.x, e.y - c.y));
    } else {
        context.drawLinearGradient(stops, at(startPoint), at(endPoint));
    }
    context.restoreGState();
}

CATextLayer::CATextLayer() {
    declare("foregroundColor", UIColor::whiteColor());
}

void CATextLayer::drawInContext(CGContext& context) {
    TextStyle style;
    style.font = font;
    style.color = presented<UIColor>("foregroundColor");
    // Zero lifts the line limit for wrapped text; truncationMode matters just for the single-line
    // case.
    style.numberOfLines = isWrapped ? 0 : 1;
    style.lineBreakMode = isWrapped ? NSLineBreakMode::byWordWrapping : truncationMode;
    switch (alignmentMode) {
    case CATextLayerAlignment::center:
        style.alignment = NSTextAlignment::center;
        break;
    case CATextLayerAlignment::right:
        style.alignment = NSTextAlignment::right;
        break;
    case CATextLayerAlignment::justified:
        style.alignment = NSTextAlignment::justified;
        break;
    // Both natural and left arrive here.
    default:
        style.alignment = NSTextAlignment::left;
        break;
    }
    context.saveGState();
    context.clip(bounds());
    context.drawText(string, style, bounds());
    context.restoreGState();
}

} // namespace UIKit
