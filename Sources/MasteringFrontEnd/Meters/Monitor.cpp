/*
 * Turns a stream of decibel levels into needle rotations. updateDB smooths the level in decibels,
 * needleAngle maps the result through a piecewise scale and an arcsine, and the rotation goes to
 * the needle that the nib passed to connectNeedle. Before that call levels are remembered but
 * nothing turns.
 */
#include "MasteringFrontEnd/Meters/Monitor.h"

#include "MasteringFrontEnd/Meters/MonitorNib.h"

#include "UIKit/Application/BundleResources.h"

#include <algorithm>
#include <cmath>

namespace OVBasePackage {

using namespace UIKit;

namespace {

constexpr double silentLevel = -30;
constexpr double smoothing = 0.2;
constexpr double scaleLimit = 70;
constexpr double needleReach = 215;

// The level's place on the dial's scale; each piece meets the next.
double scalePosition(double v) {
    if (v < -10)
        return (v + 10) * 2.1 - 38;
    if (v <= -7)
        return (v + 7) * 6 - 20;
    if (v <= -5)
        return (v + 5) * 9 - 2;
    if (v <= -3)
        return (v + 3) * 8.5 + 15;
    if (v <= 0)
        return v * 17 / 3 + 32;
    return (v - 3) * 22 / 3 + 54;
}

} // namespace

// The nib is the package's own, so it is registered before every load.
Monitor::Monitor() {
    registerMonitorNib();
}

const Foundation::Bundle& Monitor::xibBundle() const {
    return sharedPackageBundle();
}

double Monitor::needleAngle(double db, double width) {
    // Clamping stops the needle at the ends of the dial, which the scale reaches near -25.2 and
    // 5.2 dB. At the reference width 0 dB maps to 32 and gives asin(32 / 215), about 0.149
    // radians.
    const double s = std::clamp(scalePosition(db), -scaleLimit, scaleLimit);
    return std::asin(s / needleReach) * (width / referenceWidth);
}

void Monitor::updateDB(double db) {
    // A NaN or an infinity let through here would stay in previousDbValue_ and spoil every later
    // level.
    double v = std::isfinite(db) ? db : silentLevel;
    // The first level is shown whole; after that, a jump from -10 to 0 dB shows -8, then -6.4.
    if (previousDbValueSet_)
        v = previousDbValue_ + (v - previousDbValue_) * smoothing;
    previousDbValue_ = v;
    previousDbValueSet_ = true;
    if (needle_)
        needle_->setTransform(CGAffineTransform::rotation(needleAngle(v, frame().size.width)));
}

void Monitor::connectNeedle(std::shared_ptr<UIImageView> needle) {
    needle_ = std::move(needle);
    needle_->layer().setAnchorPoint({0.5, 1.0});
    needle_->layer().setCornerRadius(1);
}

} // namespace OVBasePackage
