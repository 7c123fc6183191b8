#pragma once

#include "UIKit/Drawing/UIColor.h"
#include "UIKit/Views/Geometry.h"

#include <variant>

namespace UIKit {

// A value of an animatable layer property.
using CAValue = std::variant<double, CGPoint, CGSize, CGRect, UIColor, CGAffineTransform>;

// The value a fraction `t` of the way from `from` to `to` (t may leave 0 … 1 for overshooting curves).
// Values of different kinds do not blend: the result jumps to `to` halfway.
CAValue interpolate(const CAValue& from, const CAValue& to, double t);

} // namespace UIKit
