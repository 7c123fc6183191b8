#pragma once

namespace UIKit {

// A cubic Bézier easing curve from (0, 0) to (1, 1).
class CAMediaTimingFunction {
public:
    CAMediaTimingFunction(double c1x, double c1y, double c2x, double c2y)
        : c1x_(c1x), c1y_(c1y), c2x_(c2x), c2y_(c2y) {}
    static CAMediaTimingFunction linear() { return {0, 0, 1, 1}; }
    static CAMediaTimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static CAMediaTimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static CAMediaTimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    static CAMediaTimingFunction defaultCurve() { return {0.25, 0.1, 0.25, 1}; }

    // The eased progress for time fraction `t` in 0 … 1.
    double evaluate(double t) const;

private:
    double c1x_, c1y_, c2x_, c2y_;
};

} // namespace UIKit
