/*
 * Blends two property values of the same kind part by part, taking transforms apart into scale,
 * angle and translation first.
 */
#include "UIKit/Animation/CAValue.h"

#include <cmath>

namespace UIKit {

namespace {
// `t` is not limited here: mix(10, 20, 1.2) gives 22.
double mix(double a, double b, double t) {
    return a + (b - a) * t;
}
CGPoint mix(CGPoint a, CGPoint b, double t) {
    return {mix(a.x, b.x, t), mix(a.y, b.y, t)};
}
CGSize mix(CGSize a, CGSize b, double t) {
    return {mix(a.width, b.width, t), mix(a.height, b.height, t)};
}

// Transforms blend through their scale, rotation and translation, so a turn stays a turn.
CGAffineTransform mix(const CGAffineTransform& a, const CGAffineTransform& b, double t) {
    const auto decompose = [](const CGAffineTransform& m, double& sx, double& sy, double& angle) {
        sx = std::hypot(m.a, m.b);
        angle = std::atan2(m.b, m.a);
        const double det = m.a * m.d - m.b * m.c;
        // The determinant carries the sign, so a mirrored transform gets a negative sy. With sx at
        // 0 there is nothing to divide by, and the length of (c, d) serves instead.
        sy = sx != 0 ? det / sx : std::hypot(m.c, m.d);
    };
    double sxa, sya, ra, sxb, syb, rb;
    decompose(a, sxa, sya, ra);
    decompose(b, sxb, syb, rb);
    // Takes the shorter way round: from 170° to -170° the target becomes 190°, a turn of 20°
    // instead of 340°.
    if (std::fabs(rb - ra) > M_PI) {
        rb += rb < ra ? 2 * M_PI : -2 * M_PI;
    }
    return CGAffineTransform::scale(mix(sxa, sxb, t), mix(sya, syb, t))
        .concatenating(CGAffineTransform::rotation(mix(ra, rb, t)))
        .concatenating(CGAffineTransform::translation(mix(a.tx, b.tx, t), mix(a.ty, b.ty, t)));
}
} // namespace

CAValue interpolate(const CAValue& from, const CAValue& to, double t) {
    // Past this test both values hold the same kind, so std::get below cannot throw.
    if (from.index() != to.index()) {
        return t < 0.5 ? from : to;
    }
    return std::visit(
        [&](const auto& a) -> CAValue {
            using T = std::decay_t<decltype(a)>;
            const T& b = std::get<T>(to);
            if constexpr (std::is_same_v<T, CGRect>) {
                return CGRect{mix(a.origin, b.origin, t), mix(a.size, b.size, t)};
            } else if constexpr (std::is_same_v<T, UIColor>) {
                // Colours stop at their end values, where an overshooting `t` carries numbers and
                // points beyond theirs.
                return UIColor::interpolate(a, b, std::clamp(t, 0.0, 1.0));
            } else {
                return mix(a, b, t);
            }
        },
        from);
}

} // namespace UIKit
