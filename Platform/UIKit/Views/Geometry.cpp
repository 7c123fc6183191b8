/*
 * Holds the longer rectangle and transform calculations. Rectangle overlap and union work on the
 * min and max edges, so negative sizes are handled; transforms follow the row-vector order, where
 * the left operand acts first.
 */
#include "UIKit/Views/Geometry.h"

#include <algorithm>

namespace UIKit {

bool CGRect::intersects(const CGRect& o) const {
    // Strict comparisons: spans 0–10 and 10–20 merely touch and do not intersect.
    return minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
}

CGRect CGRect::unionWith(const CGRect& o) const {
    // Without these checks an empty rectangle at the origin would stretch the union to (0, 0).
    if (isEmpty()) {
        return o;
    }
    if (o.isEmpty()) {
        return *this;
    }
    const CGFloat x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
    return {x0, y0, std::max(maxX(), o.maxX()) - x0, std::max(maxY(), o.maxY()) - y0};
}

CGAffineTransform CGAffineTransform::rotation(CGFloat radians) {
    const CGFloat c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

CGAffineTransform CGAffineTransform::concatenating(const CGAffineTransform& t) const {
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

CGAffineTransform CGAffineTransform::inverted() const {
    const CGFloat det = a * d - b * c;
    // A singular matrix, such as a scale by 0, comes back unchanged.
    if (det == 0) {
        return *this;
    }
    const CGFloat ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset is carried through the inverse: scale 2 with tx 10 inverts to scale 0.5 with tx
    // -5.
    return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

CGRect CGAffineTransform::apply(const CGRect& r) const {
    const CGPoint p[4] = {apply(CGPoint{r.minX(), r.minY()}), apply(CGPoint{r.maxX(), r.minY()}),
                          apply(CGPoint{r.minX(), r.maxY()}), apply(CGPoint{r.maxX(), r.maxY()})};
    CGFloat x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    // Rotation or mirroring can make any corner the extreme one, so all four are compared.
    for (const auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace UIKit
