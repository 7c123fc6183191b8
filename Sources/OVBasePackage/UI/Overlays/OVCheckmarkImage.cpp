/*
 * Looks for the packaged picture on every call and falls back to a drawing made once and kept for
 * later calls.
 */
#include "OVBasePackage/UI/Overlays/OVCheckmarkImage.h"

#include "UIKit/Application/BundleResources.h"
#include "UIKit/Drawing/CGPath.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"

using namespace UIKit;

namespace OVBasePackage {

namespace {

UIImage drawnCheckmark() {
    constexpr CGFloat side = 50;
    UIGraphicsImageRenderer renderer({side, side});
    return renderer.image([&](CGContext& c) {
        c.setStrokeColor(UIColor::whiteColor());
        c.setLineWidth(3);
        // The 3 pt stroke reaches 1.5 pt outside the oval, so the 2.5 pt inset leaves 1 pt free at
        // the edge.
        c.addPath(UIBezierPath::ovalIn({2.5, 2.5, side - 5, side - 5}).cgPath());
        c.strokePath();
        CGPath tick;
        tick.moveTo({14, 26});
        tick.addLineTo({22, 34});
        tick.addLineTo({37, 17});
        // Set after the ring is stroked, so only the tick is thicker and round-ended.
        c.setLineWidth(4);
        c.setLineCap(CGLineCap::round);
        c.setLineJoin(CGLineJoin::round);
        c.addPath(tick);
        c.strokePath();
    });
}

} // namespace

UIImage ovCheckmarkWhiteImage() {
    if (UIImage packaged = imageNamed("OVCheckmarkWhite", sharedPackageBundle()))
        return packaged;
    static const UIImage drawn = drawnCheckmark();
    return drawn;
}

} // namespace OVBasePackage
