/*
 * Draws the editor's pictures in code rather than loading files. Each public function renders its
 * picture on the first call into a function-local static and returns that one afterwards, so a
 * colour changed later would not show. The two switch states share one drawing routine and differ
 * in disc and glyph colour.
 */
#include "MasteringFrontEnd/CustomEffect/CustomEffectImages.h"

#include "MasteringFrontEnd/CustomEffect/CustomEffectStyle.h"

#include "UIKit/Drawing/CGPath.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"

#include <cmath>
#include <numbers>

using namespace UIKit;

namespace OVBasePackage {

namespace {

// Pixels per point: the switch of 26 points is rendered at 52 by 52 pixels.
constexpr CGFloat pictureScale = 2;

// A round switch with the power glyph: lit in the accent colour, or dark with a grey ring.
UIImage switchImage(bool on) {
    constexpr CGFloat size = 26;
    UIGraphicsImageRenderer renderer({size, size}, pictureScale);
    return renderer.image([&](CGContext& c) {
        const CGRect disc{2, 2, size - 4, size - 4};
        if (on) {
            // The glow fades out at a radius of 13 while the disc drawn over it has 9.5, so only a
            // rim of 3.5 points shows. It has to be drawn first.
            c.drawRadialGradient({{CustomEffectStyle::accent().withAlphaComponent(0.45), 0},
                                  {CustomEffectStyle::accent().withAlphaComponent(0), 1}},
                                 {size / 2, size / 2}, size / 2);
            c.setFillColor(CustomEffectStyle::accent());
            c.fillEllipse(disc.insetBy(1.5, 1.5));
        } else {
            c.setFillColor(UIColor::hex(0x1E2229));
            c.fillEllipse(disc.insetBy(1.5, 1.5));
            c.setStrokeColor(UIColor::hex(0x4A515C));
            c.setLineWidth(1.25);
            // The ring follows the edge of the disc and is stroked after the fill, which would
            // otherwise cover its inner half.
            c.addPath(UIBezierPath::ovalIn(disc.insetBy(1.5, 1.5)).cgPath());
            c.strokePath();
        }
        const UIColor glyph = on ? UIColor::whiteColor() : UIColor::hex(0x7A8391);
        constexpr double pi = std::numbers::pi;
        c.setStrokeColor(glyph);
        c.setLineWidth(1.6);
        c.setLineCap(CGLineCap::round);
        // The arc leaves out 0.7 radians on either side of the top, a gap of about 80 degrees in
        // all.
        c.addPath(
            UIBezierPath::arc({size / 2, size / 2 + 0.5}, 5.5, -pi / 2 + 0.7, 1.5 * pi - 0.7, true).cgPath());
        c.strokePath();
        UIBezierPath stem;
        // The stem runs down through that gap, from y = 6 to y = 12 at x = 13.
        stem.move({size / 2, size / 2 - 7});
        stem.addLine({size / 2, size / 2 - 1});
        c.addPath(stem.cgPath());
        c.strokePath();
    });
}

} // namespace

UIImage customOnImage() {
    static const UIImage image = switchImage(true);
    return image;
}

UIImage customOffImage() {
    static const UIImage image = switchImage(false);
    return image;
}

UIImage customEffectHeaderImage() {
    static const UIImage image = [] {
        constexpr CGFloat width = 960, height = 180;
        UIGraphicsImageRenderer renderer({width, height}, pictureScale);
        return renderer.image([&](CGContext& c) {
            c.drawLinearGradient({{UIColor::hex(0x1C2331), 0}, {CustomEffectStyle::card(), 1}}, {0, 0},
                                 {0, height});
            // A soft light from the upper left, in the accent colour.
            c.drawRadialGradient({{CustomEffectStyle::accent().withAlphaComponent(0.16), 0},
                                  {CustomEffectStyle::accent().withAlphaComponent(0), 1}},
                                 {width * 0.18, -height * 0.2}, width * 0.45);
            // The faint grid of an analyser: three decades across, gain lines down.
            c.setStrokeColor(UIColor::white(1, 0.045));
            c.setLineWidth(1);
            for (int decade = 0; decade < 3; ++decade) {
                // Steps 1 to 9 suffice, because step 10 is step 1 of the next decade. Step 2 of
                // the first decade falls at 960 * 0.301 / 3 = 96.3, rounds to 96 and is drawn at
                // 96.5, where a line one point wide fills whole pixels.
                for (int step = 1; step < 10; ++step) {
                    const CGFloat x =
                        std::round(width * (decade + std::log10(static_cast<double>(step))) / 3) + 0.5;
                    UIBezierPath line;
                    line.move({x, 0});
                    line.addLine({x, height});
                    c.addPath(line.cgPath());
                }
            }
            // Five lines split the height into six rows of 30 points, at 30.5, 60.5 and so on; the
            // edges get none.
            for (int row = 1; row < 6; ++row) {
                UIBezierPath line;
                line.move({0, height * row / 6 + 0.5});
                line.addLine({width, height * row / 6 + 0.5});
                c.addPath(line.cgPath());
            }
            // One stroke paints the whole grid. The colour is translucent, so stroking line by
            // line would leave brighter dots at the crossings.
            c.strokePath();
        });
    }();
    return image;
}

} // namespace OVBasePackage
