/*
 * Eases a time fraction along a cubic curve by finding the curve parameter whose x is that
 * fraction and returning the y there, which may pass 1 when a control point does.
 */
#include "UIKit/Animation/CAMediaTimingFunction.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {
// One coordinate of the curve, with its end points fixed at 0 and 1: bezier(0.5, 0.42, 0.58) is
// 0.1575 + 0.2175 + 0.125 = 0.5.
double bezier(double t, double p1, double p2) {
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}
double slope(double t, double p1, double p2) {
    const double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}
} // namespace

double CAMediaTimingFunction::evaluate(double x) const {
    x = std::clamp(x, 0.0, 1.0);
    if (x == 0 || x == 1) {
        return x;
    }
    // Solve bezier_x(t) = x by Newton steps, falling back to bisection.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double err = bezier(t, c1x_, c2x_) - x;
        const double d = slope(t, c1x_, c2x_);
        if (std::fabs(err) < 1e-7) {
            return bezier(t, c1y_, c2y_);
        }
        // Where the curve is nearly flat, err / d would be huge, so bisection takes over.
        if (std::fabs(d) < 1e-6) {
            break;
        }
        t = std::clamp(t - err / d, 0.0, 1.0);
    }
    // Halving needs x to grow with t, which holds while both control x values lie in 0 … 1.
    double lo = 0, hi = 1;
    t = x;
    for (int i = 0; i < 60; ++i) {
        const double v = bezier(t, c1x_, c2x_);
        if (std::fabs(v - x) < 1e-9)
            break;
        (v < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return bezier(t, c1y_, c2y_);
}

} // namespace UIKit
