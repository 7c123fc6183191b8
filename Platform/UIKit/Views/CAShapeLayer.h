#pragma once

#include "UIKit/Drawing/CGPath.h"
#include "UIKit/Text/NSAttributedString.h"
#include "UIKit/Views/CALayer.h"

namespace UIKit {

// Draws a path, filled and stroked; strokeStart/strokeEnd (animatable) show part of the outline.
class CAShapeLayer : public CALayer {
public:
    CAShapeLayer();
    const CGPath& path() const { return path_; }
    void setPath(const CGPath& path);
    UIColor fillColor() const { return get<UIColor>("fillColor"); }
    void setFillColor(const UIColor& c) { setValue("fillColor", c); }
    UIColor strokeColor() const { return get<UIColor>("strokeColor"); }
    void setStrokeColor(const UIColor& c) { setValue("strokeColor", c); }
    double lineWidth() const { return get<double>("lineWidth"); }
    void setLineWidth(double w) { setValue("lineWidth", w); }
    double strokeStart() const { return get<double>("strokeStart"); }
    void setStrokeStart(double v) { setValue("strokeStart", v); }
    double strokeEnd() const { return get<double>("strokeEnd"); }
    void setStrokeEnd(double v) { setValue("strokeEnd", v); }
    CGLineCap lineCap = CGLineCap::butt;
    CGLineJoin lineJoin = CGLineJoin::miter;
    std::vector<CGFloat> lineDashPattern;
    bool evenOddFill = false;

    void drawInContext(CGContext& context) override;
    // The path may lie anywhere, also outside the bounds (often left empty).
    CGRect drawnBounds() const override;

private:
    CGPath path_;
};

enum class CAGradientLayerType { axial, radial };

// Fills its bounds with a gradient between colours at locations; points are in unit coordinates.
class CAGradientLayer : public CALayer {
public:
    std::vector<UIColor> colors;
    std::vector<CGFloat> locations; // empty: spread evenly
    CGPoint startPoint{0.5, 0};
    CGPoint endPoint{0.5, 1};
    CAGradientLayerType type = CAGradientLayerType::axial;

    void drawInContext(CGContext& context) override;
};

enum class CATextLayerAlignment { natural, left, right, center, justified };

// Draws a string (or attributed string) in its bounds, top-aligned.
class CATextLayer : public CALayer {
public:
    CATextLayer();
    NSAttributedString string;
    UIFont font = UIFont::systemFont(36);
    UIColor foregroundColor() const { return get<UIColor>("foregroundColor"); }
    void setForegroundColor(const UIColor& c) { setValue("foregroundColor", c); }
    CATextLayerAlignment alignmentMode = CATextLayerAlignment::natural;
    bool isWrapped = false;
    NSLineBreakMode truncationMode = NSLineBreakMode::byClipping;

    void drawInContext(CGContext& context) override;
};

} // namespace UIKit
