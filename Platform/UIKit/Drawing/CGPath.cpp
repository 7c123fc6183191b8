/*
 * Builds shapes as a flat list of move, line, cubic curve and close elements. Quadratic curves,
 * arcs, rounded rectangles and ellipses are all reduced to these, so whoever walks the list has
 * four cases to handle. The first point of an element is where it ends, which is what currentPoint
 * relies on when it replays the list. The UIBezierPath factories each wrap a path holding one
 * shape.
 */
#include "UIKit/Drawing/CGPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace UIKit {

void CGPath::moveTo(CGPoint p) {
    elements_.push_back({ElementType::moveTo, {p, {}, {}}});
}

void CGPath::addLineTo(CGPoint p) {
    // With no current point there is nothing to draw from, so the first line only sets the start.
    if (!currentPoint()) {
        moveTo(p);
        return;
    }
    elements_.push_back({ElementType::lineTo, {p, {}, {}}});
}

void CGPath::addCurveTo(CGPoint end, CGPoint c1, CGPoint c2) {
    if (!currentPoint()) {
        moveTo(c1);
    }
    elements_.push_back({ElementType::curveTo, {end, c1, c2}});
}

// Raises the curve to a cubic by placing each handle two thirds of the way from an end to the
// control point: x values 0, 30, 60 (start, control, end) give handles at 20 and 40. In an empty
// path the curve starts at the control point.
void CGPath::addQuadCurveTo(CGPoint end, CGPoint control) {
    const CGPoint start = currentPoint().value_or(control);
    addCurveTo(end,
               {start.x + 2.0 / 3.0 * (control.x - start.x), start.y + 2.0 / 3.0 * (control.y - start.y)},
               {end.x + 2.0 / 3.0 * (control.x - end.x), end.y + 2.0 / 3.0 * (control.y - end.y)});
}

void CGPath::addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise) {
    constexpr double twoPi = 2 * std::numbers::pi;
    double sweep = endAngle - startAngle;
    if (clockwise) {
        // Whole turns are added until the sweep runs the requested way: clockwise from 3π/2 to 0
        // is -3π/2, which becomes π/2. A sweep of exactly 2π is left alone; addEllipse needs that
        // for its full circle.
        while (sweep < 0)
            sweep += twoPi;
        if (sweep > twoPi)
            sweep = std::fmod(sweep, twoPi);
    } else {
        while (sweep > 0)
            sweep -= twoPi;
        if (sweep < -twoPi)
            sweep = std::fmod(sweep, twoPi);
    }
    const auto pointAt = [&](double a) {
        return CGPoint{center.x + radius * std::cos(a), center.y + radius * std::sin(a)};
    };
    const CGPoint start = pointAt(startAngle);
    // An arc added to an open path is joined to it by a straight line. addRoundedRect draws its
    // sides this way.
    if (currentPoint()) {
        addLineTo(start);
    } else {
        moveTo(start);
    }
    // One cubic covers at most a quarter turn, so a full circle takes four. The minimum of 1
    // avoids dividing by zero when the sweep is 0.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2))));
    const double step = sweep / segments;
    // Length of the handles along the tangents, about 5.52 for a quarter turn of radius 10. A
    // counterclockwise step makes it negative, which turns the handles round.
    const double k = 4.0 / 3.0 * std::tan(step / 4) * radius;
    double a = startAngle;
    for (int i = 0; i < segments; ++i) {
        const double b = a + step;
        const CGPoint p0 = pointAt(a), p3 = pointAt(b);
        const CGPoint c1{p0.x - k * std::sin(a), p0.y + k * std::cos(a)};
        const CGPoint c2{p3.x + k * std::sin(b), p3.y - k * std::cos(b)};
        elements_.push_back({ElementType::curveTo, {p3, c1, c2}});
        a = b;
    }
}

void CGPath::addRect(const CGRect& r) {
    moveTo({r.minX(), r.minY()});
    addLineTo({r.maxX(), r.minY()});
    addLineTo({r.maxX(), r.maxY()});
    addLineTo({r.minX(), r.maxY()});
    closeSubpath();
}

void CGPath::addRoundedRect(const CGRect& rect, CGFloat cornerRadius) {
    const CGRect r = rect.standardized();
    // The radius is limited to half the shorter side: 15 on a 100 by 20 rectangle becomes 10.
    // Standardizing first keeps the upper limit from being negative, which std::clamp doesn't
    // allow.
    const CGFloat radius = std::clamp(cornerRadius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) {
        addRect(r);
        return;
    }
    constexpr double pi = std::numbers::pi;
    moveTo({r.minX() + radius, r.minY()});
    addArc({r.maxX() - radius, r.minY() + radius}, radius, -pi / 2, 0, true);
    addArc({r.maxX() - radius, r.maxY() - radius}, radius, 0, pi / 2, true);
    addArc({r.minX() + radius, r.maxY() - radius}, radius, pi / 2, pi, true);
    addArc({r.minX() + radius, r.minY() + radius}, radius, pi, 3 * pi / 2, true);
    closeSubpath();
}

void CGPath::addEllipse(const CGRect& rect) {
    const CGRect r = rect.standardized();
    CGPath circle;
    circle.addArc({0, 0}, 1, 0, 2 * std::numbers::pi, true);
    circle.closeSubpath();
    // Scaling must come before moving, or the offset would be scaled too. A 40 by 20 rectangle at
    // (10, 10) gives radii 20 and 10 around (30, 20).
    addPath(circle.applying(CGAffineTransform::scale(r.width() / 2, r.height() / 2)
                                .concatenating(CGAffineTransform::translation(r.midX(), r.midY()))));
}

void CGPath::addPath(const CGPath& other) {
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
}

void CGPath::closeSubpath() {
    if (currentPoint()) {
        elements_.push_back({ElementType::close, {}});
    }
}

// Closing returns to the start of the subpath, so a line added after it begins there. Empty when
// the path has no elements.
std::optional<CGPoint> CGPath::currentPoint() const {
    std::optional<CGPoint> start, current;
    for (const auto& e : elements_) {
        if (e.type == ElementType::moveTo) {
            start = current = e.points[0];
        } else if (e.type == ElementType::close) {
            current = start;
        } else {
            current = e.points[0];
        }
    }
    return current;
}

// Curve handles count as well, so the box can be larger than the visible outline. An empty path
// gives a zero rectangle at the origin.
CGRect CGPath::boundingBox() const {
    bool first = true;
    CGFloat x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& e : elements_) {
        // Slots an element doesn't use are skipped, as they would distort the box.
        const int count = e.type == ElementType::curveTo ? 3 : e.type == ElementType::close ? 0 : 1;
        for (int i = 0; i < count; ++i) {
            const CGPoint p = e.points[i];
            if (first) {
                x0 = x1 = p.x, y0 = y1 = p.y, first = false;
            }
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Transforming the handles along with the end points is exact for an affine transform, so curves
// need no splitting.
CGPath CGPath::applying(const CGAffineTransform& t) const {
    CGPath out = *this;
    for (auto& e : out.elements_) {
        for (auto& p : e.points) {
            p = t.apply(p);
        }
    }
    return out;
}

UIBezierPath UIBezierPath::rect(const CGRect& r) {
    UIBezierPath p;
    p.path_.addRect(r);
    return p;
}

UIBezierPath UIBezierPath::roundedRect(const CGRect& r, CGFloat cornerRadius) {
    UIBezierPath p;
    p.path_.addRoundedRect(r, cornerRadius);
    return p;
}

UIBezierPath UIBezierPath::ovalIn(const CGRect& r) {
    UIBezierPath p;
    p.path_.addEllipse(r);
    return p;
}

UIBezierPath UIBezierPath::arc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
                               bool clockwise) {
    UIBezierPath p;
    p.path_.addArc(center, radius, startAngle, endAngle, clockwise);
    return p;
}

} // namespace UIKit
