/*
 * Draws a level meter emblem with vector calls, scaled to whatever side the caller asks for, and
 * offers it as a 512 point picture. The drawing is laid out once on a fixed grid and the context's
 * scale does the resizing, so line widths shrink with the shapes. The picture is built on first
 * use and then shared by reference.
 */
#include "Artwork/NowPlayingIcon.h"

#include "UIKit/Drawing/CGPath.h"

#include <cmath>

using namespace UIKit;

namespace Artwork {

void drawMeterEmblem(CGContext& context, CGFloat points) {
    // Drawn on a 512 grid, scaled to the requested side.
    const CGFloat side = 512;
    context.saveGState();
    context.scaleBy(points / side, points / side);
    // Brushed dark face with a blue glow, like the application's panels.
    CGPath face;
    face.addRoundedRect(CGRect{{16, 16}, {side - 32, side - 32}}, 96);
    context.saveGState();
    // The clip holds both gradients inside the rounded face. It has a saved state of its own,
    // restored before the ticks are drawn.
    context.clip(face);
    context.drawLinearGradient({{UIColor::hex(0x1B2233), 0}, {UIColor::hex(0x0B0E16), 1}}, {0, 16},
                               {0, side - 16});
    context.drawRadialGradient({{UIColor::hex(0x327BF6, 0.35), 0}, {UIColor::hex(0x327BF6, 0), 1}},
                               {side / 2, side * 0.62}, side * 0.55);
    context.restoreGState();

    // Meter scale: an arc of ticks, the last ones red.
    const CGPoint pivot{side / 2, side * 0.72};
    const CGFloat radius = side * 0.4;
    context.setLineCap(CGLineCap::round);
    for (int tick = 0; tick <= 20; ++tick) {
        // y grows downwards, so angles between 180 and 360 degrees lie above the pivot: tick 0 is
        // at 207 degrees, tick 10 at 270, straight up, and tick 20 at 333.
        const CGFloat angle = M_PI * (1.15 + 0.7 * tick / 20.0);
        const bool major = tick % 5 == 0;
        const CGFloat inner = radius - (major ? 44 : 26);
        CGPath mark;
        mark.moveTo({pivot.x + inner * std::cos(angle), pivot.y + inner * std::sin(angle)});
        mark.addLineTo({pivot.x + radius * std::cos(angle), pivot.y + radius * std::sin(angle)});
        context.setStrokeColor(tick >= 16 ? UIColor::hex(0xFF4D4D) : UIColor::hex(0xDCE6FF, 0.85));
        context.setLineWidth(major ? 10 : 6);
        context.addPath(mark);
        context.strokePath();
    }

    // Needle and its hub.
    const CGFloat needleAngle = M_PI * (1.15 + 0.7 * 0.68);
    // The needle stands at 0.68 of the sweep, between ticks 13 and 14 and so short of the red that
    // starts at tick 16.
    CGPath needle;
    needle.moveTo(pivot);
    needle.addLineTo(
        {pivot.x + (radius - 10) * std::cos(needleAngle), pivot.y + (radius - 10) * std::sin(needleAngle)});
    context.setStrokeColor(UIColor::hex(0xFFB547));
    context.setLineWidth(12);
    context.addPath(needle);
    context.strokePath();
    context.setFillColor(UIColor::hex(0x327BF6));
    context.fillEllipse(CGRect{{pivot.x - 34, pivot.y - 34}, {68, 68}});
    context.setFillColor(UIColor::hex(0x0B0E16));
    context.fillEllipse(CGRect{{pivot.x - 12, pivot.y - 12}, {24, 24}});
    context.restoreGState();
}

const Picture& nowPlayingIcon() {
    constexpr CGFloat side = 512;
    static const Picture picture{"vl-pro-nowplaying-icon", CGSize{side, side},
                                 [](CGContext& context) { drawMeterEmblem(context, side); }};
    return picture;
}

} // namespace Artwork
