#pragma once

#include "UIKit/Views/Geometry.h"

#include <optional>
#include <vector>

namespace UIKit {

// A resolution-independent outline made of lines, cubic curves and closed sub-paths.
class CGPath {
public:
    enum class ElementType { moveTo, lineTo, curveTo, close };
    struct Element {
        ElementType type;
        CGPoint points[3]; // end point in [0]; control points in [1] and [2] for curves
    };

    void moveTo(CGPoint p);
    void addLineTo(CGPoint p);
    void addCurveTo(CGPoint end, CGPoint control1, CGPoint control2);
    void addQuadCurveTo(CGPoint end, CGPoint control);
    // Arc around `center`; angles in radians, measured clockwise on screen from the positive x axis.
    void addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void addRect(const CGRect& rect);
    void addRoundedRect(const CGRect& rect, CGFloat cornerRadius);
    void addEllipse(const CGRect& rect);
    void addPath(const CGPath& other);
    void closeSubpath();

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    std::optional<CGPoint> currentPoint() const;
    CGRect boundingBox() const; // of every point, control points included
    CGPath applying(const CGAffineTransform& t) const;

private:
    std::vector<Element> elements_;
};

enum class CGLineCap { butt, round, square };
enum class CGLineJoin { miter, round, bevel };

// The drawing toolkit's path object: a CGPath with its stroke attributes.
class UIBezierPath {
public:
    UIBezierPath() = default;
    static UIBezierPath rect(const CGRect& r);
    static UIBezierPath roundedRect(const CGRect& r, CGFloat cornerRadius);
    static UIBezierPath ovalIn(const CGRect& r);
    static UIBezierPath arc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
                            bool clockwise);

    void move(CGPoint p) { path_.moveTo(p); }
    void addLine(CGPoint p) { path_.addLineTo(p); }
    void addCurve(CGPoint end, CGPoint c1, CGPoint c2) { path_.addCurveTo(end, c1, c2); }
    void addArc(CGPoint center, CGFloat radius, CGFloat start, CGFloat end, bool clockwise) {
        path_.addArc(center, radius, start, end, clockwise);
    }
    void close() { path_.closeSubpath(); }

    const CGPath& cgPath() const { return path_; }
    CGFloat lineWidth = 1;
    CGLineCap lineCapStyle = CGLineCap::butt;
    CGLineJoin lineJoinStyle = CGLineJoin::miter;

private:
    CGPath path_;
};

} // namespace UIKit
