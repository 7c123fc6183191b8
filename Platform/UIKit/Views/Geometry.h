/*
 * Supplies the plain value types for 2-D geometry, with the short calculations inline. A rectangle
 * stores its origin and size exactly as given, negative sizes included, and its edge accessors do
 * the normalizing. Transforms are built up by concatenation, where order matters, and map points,
 * sizes and rectangles each in their own way.
 */
#pragma once

#include <cmath>

namespace UIKit {

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0, y = 0;
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    CGFloat width = 0, height = 0;
    bool operator==(const CGSize&) const = default;
};

struct CGVector {
    CGFloat dx = 0, dy = 0;
};

struct UIEdgeInsets {
    CGFloat top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const UIEdgeInsets&) const = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;

    CGRect() = default;
    CGRect(CGPoint o, CGSize s) : origin(o), size(s) {}
    CGRect(CGFloat x, CGFloat y, CGFloat w, CGFloat h) : origin{x, y}, size{w, h} {}

    // A negative width reaches left from the origin: origin 10 with width -4 gives minX 6 and maxX
    // 10. Code that needs real edges should use these accessors instead of origin.
    CGFloat minX() const { return std::fmin(origin.x, origin.x + size.width); }
    CGFloat maxX() const { return std::fmax(origin.x, origin.x + size.width); }
    CGFloat minY() const { return std::fmin(origin.y, origin.y + size.height); }
    CGFloat maxY() const { return std::fmax(origin.y, origin.y + size.height); }
    CGFloat midX() const { return origin.x + size.width / 2; }
    CGFloat midY() const { return origin.y + size.height / 2; }
    CGFloat width() const { return std::fabs(size.width); }
    CGFloat height() const { return std::fabs(size.height); }
    CGPoint center() const { return {midX(), midY()}; }
    // Just an exact zero counts as empty; a negative size does not.
    bool isEmpty() const { return size.width == 0 || size.height == 0; }
    // Half-open: the min edges belong to the rectangle and the max edges do not, so a point on the
    // border between two adjacent rectangles falls in one of them.
    bool contains(CGPoint p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const CGRect& other) const;
    CGRect standardized() const { return {minX(), minY(), width(), height()}; }
    // Negative amounts grow the rectangle: width 10 with dx -4 becomes 18. Nothing is clamped, so
    // width 10 with dx 6 becomes -2.
    CGRect insetBy(CGFloat dx, CGFloat dy) const {
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    CGRect offsetBy(CGFloat dx, CGFloat dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    CGRect inset(const UIEdgeInsets& i) const {
        return {origin.x + i.left, origin.y + i.top, size.width - i.left - i.right,
                size.height - i.top - i.bottom};
    }
    CGRect unionWith(const CGRect& other) const;
    // Compares the stored fields, so (10, 0, -4, 5) differs from its standardized form (6, 0, 4,
    // 5) although both cover the same area.
    bool operator==(const CGRect& o) const { return origin == o.origin && size == o.size; }
};

inline const CGRect CGRectZero{};

// A 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct CGAffineTransform {
    // These defaults are the identity, which identity() and isIdentity() rely on. The comparison
    // is exact, so a result that is off by rounding is not the identity.
    CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static CGAffineTransform identity() { return {}; }
    static CGAffineTransform translation(CGFloat x, CGFloat y) { return {1, 0, 0, 1, x, y}; }
    static CGAffineTransform scale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }
    static CGAffineTransform rotation(CGFloat radians);

    bool isIdentity() const { return *this == CGAffineTransform{}; }
    // `this` applied first, then `t`.
    CGAffineTransform concatenating(const CGAffineTransform& t) const;
    // The new step goes in front of the existing transform and is therefore affected by it:
    // scale(2, 2).translatedBy(5, 0) shifts by 10. scaledBy and rotatedBy follow the same order.
    CGAffineTransform translatedBy(CGFloat x, CGFloat y) const {
        return translation(x, y).concatenating(*this);
    }
    CGAffineTransform scaledBy(CGFloat sx, CGFloat sy) const { return scale(sx, sy).concatenating(*this); }
    CGAffineTransform rotatedBy(CGFloat radians) const { return rotation(radians).concatenating(*this); }
    CGAffineTransform inverted() const;
    CGPoint apply(CGPoint p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // A size has no position, so tx and ty are left out. Components can turn negative: a quarter
    // turn takes (10, 4) to about (-4, 10).
    CGSize apply(CGSize s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    CGRect apply(const CGRect& r) const; // bounding box of the transformed rectangle
    bool operator==(const CGAffineTransform&) const = default;
};

} // namespace UIKit
