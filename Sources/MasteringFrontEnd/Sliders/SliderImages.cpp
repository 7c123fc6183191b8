/*
 * Draws the fader cap on the first call and returns that same picture from then on. The layers go
 * on from back to front: shadow, gradient body, outline, grip lines.
 */
#include "MasteringFrontEnd/Sliders/SliderImages.h"

#include "UIKit/Drawing/CGPath.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"

using namespace UIKit;

namespace OVBasePackage {

UIImage sliderButtonHorizontalImage() {
    static const UIImage image = [] {
        constexpr CGFloat width = 34, height = 20;
        // The 2 pt margin leaves room for the shadow, which ends at 2 + 1.5 + 20 = 23.5 of the 24
        // pt height.
        UIGraphicsImageRenderer renderer({width + 4, height + 4});
        return renderer.image([&](CGContext& c) {
            const CGRect cap{2, 2, width, height};
            c.setFillColor(UIColor::white(0, 0.25));
            c.addPath(
                UIBezierPath::roundedRect({cap.origin.x, cap.origin.y + 1.5, width, height}, 4).cgPath());
            c.fillPath();
            c.saveGState();
            // The clip rounds the gradient's corners. It is lifted before the outline is stroked,
            // or the outer half of that line would be cut off.
            c.clip(UIBezierPath::roundedRect(cap, 4).cgPath());
            c.drawLinearGradient({{UIColor::white(0.97), 0}, {UIColor::white(0.80), 1}}, {0, cap.origin.y},
                                 {0, cap.origin.y + height});
            c.restoreGState();
            c.setStrokeColor(UIColor::white(0, 0.35));
            c.setLineWidth(0.75);
            c.addPath(UIBezierPath::roundedRect(cap, 4).cgPath());
            c.strokePath();
            // Grip lines along the cap, the middle one marking the value.
            for (int line = -1; line <= 1; ++line) {
                // The lines are centred on y = 7, 12 and 17.
                const CGFloat y = cap.origin.y + height / 2 + line * 5;
                c.setFillColor(line == 0 ? UIColor::hex(0x327BF6) : UIColor::white(0.45));
                c.fill({cap.origin.x + 4, y - (line == 0 ? 1 : 0.5), width - 8, line == 0 ? 2.0 : 1.0});
            }
        });
    }();
    return image;
}

} // namespace OVBasePackage
