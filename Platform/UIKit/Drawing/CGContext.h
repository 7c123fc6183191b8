#pragma once

#include "UIKit/Drawing/CGPath.h"
#include "UIKit/Drawing/UIImage.h"
#include "UIKit/Text/NSAttributedString.h"

#include <memory>
#include <vector>

namespace UIKit {

struct CGGradientStop {
    UIColor color;
    CGFloat location = 0; // 0 … 1
};

// The drawing context views and layers draw into. Coordinates are points, y grows downwards.
// Contexts are made by the renderers (screen, offscreen image, PNG); drawing code only uses them.
class CGContext {
public:
    struct Backend;
    explicit CGContext(std::unique_ptr<Backend> backend);
    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    void saveGState();
    void restoreGState();
    void translateBy(CGFloat x, CGFloat y);
    void scaleBy(CGFloat sx, CGFloat sy);
    void rotateBy(CGFloat radians);
    void concatenate(const CGAffineTransform& t);
    // Alpha applied to everything drawn from now on (until restoreGState).
    void setAlpha(CGFloat alpha);
    CGFloat alpha() const;

    void setFillColor(const UIColor& color);
    void setStrokeColor(const UIColor& color);
    void setLineWidth(CGFloat width);
    void setLineCap(CGLineCap cap);
    void setLineJoin(CGLineJoin join);
    void setLineDash(CGFloat phase, const std::vector<CGFloat>& lengths);

    // The current path, consumed by fillPath/strokePath.
    void addPath(const CGPath& path);
    void fillPath(bool evenOdd = false);
    void strokePath();
    // Strokes the part of `path` between fractions `start` and `end` of its length.
    void strokePartialPath(const CGPath& path, CGFloat start, CGFloat end);
    void fill(const CGRect& rect);
    void stroke(const CGRect& rect);
    void fillEllipse(const CGRect& rect);
    void clip(const CGRect& rect);
    // False when nothing drawn inside `rect` (user space) can show through the clip.
    bool mayDraw(const CGRect& rect) const;
    void clip(const CGPath& path);
    // A linear gradient over the current clip, from `start` (colour at location 0) to `end`.
    void drawLinearGradient(const std::vector<CGGradientStop>& stops, CGPoint start, CGPoint end);
    void drawRadialGradient(const std::vector<CGGradientStop>& stops, CGPoint center, CGFloat radius);

    // Text set in `rect` with the style's alignment, lines and truncation; top-aligned.
    void drawText(const NSAttributedString& text, const TextStyle& style, const CGRect& rect);
    // An image drawn into `rect`: resizable images keep their caps; template images are painted
    // with `tint` when it is given.
    void drawImage(const UIImage& image, const CGRect& rect, const UIColor* tint = nullptr);

    // Trait collection that dynamic colours resolve against.
    void setTraits(const UITraitCollection& traits);
    const UITraitCollection& traits() const;

    Backend& backend() { return *backend_; }

private:
    std::unique_ptr<Backend> backend_;
};

// The context that draw(rect) and image renderers draw into right now (null outside drawing).
CGContext* UIGraphicsGetCurrentContext();

// Makes `context` the current one for its lifetime.
class UIGraphicsContextScope {
public:
    explicit UIGraphicsContextScope(CGContext& context);
    ~UIGraphicsContextScope();
    UIGraphicsContextScope(const UIGraphicsContextScope&) = delete;
    UIGraphicsContextScope& operator=(const UIGraphicsContextScope&) = delete;

private:
    CGContext* previous_;
};

} // namespace UIKit
