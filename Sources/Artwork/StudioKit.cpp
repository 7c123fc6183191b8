/*
 * Paints studio gear from flat fills, clipped gradients and thin lines, with no bitmap images.
 * Small helpers place points on circles, tint colours and confine gradients to shapes, and the
 * larger drawings combine them into plates, knobs, meters, valves, speakers and reels. Everything
 * is painted straight into the caller's context from back to front, so later calls cover earlier
 * ones. Clips and transforms are saved and restored around their use, but fill colour, stroke
 * colour and line width are often left changed, so a caller should set its own before drawing.
 * Coordinates grow downwards, and highlights mostly sit at the upper left.
 */
#include "Artwork/StudioKit.h"

#include "UIKit/Drawing/CGPath.h"

#include <algorithm>
#include <cmath>

namespace Artwork {

using namespace UIKit;

namespace {

constexpr double kSweepStart = M_PI * 2.0 / 3.0; // 7 o'clock, clockwise on screen
// The sweep is 300 degrees. It starts at 120, ends at 420, which is the same as 60 or 5 o'clock,
// and its midpoint at 270 points straight up.
constexpr double kSweep = M_PI * 5.0 / 3.0;

// Since y grows downwards, a growing angle moves clockwise on screen. A negative radius gives the
// point on the opposite side of the centre, which drawKnob uses to mirror its pointer cap.
CGPoint polar(CGPoint centre, CGFloat radius, double angle) {
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

CGRect circle(CGPoint centre, CGFloat radius) {
    return {{centre.x - radius, centre.y - radius}, {radius * 2, radius * 2}};
}

void fillCircle(CGContext& context, CGPoint centre, CGFloat radius, const UIColor& colour) {
    context.setFillColor(colour);
    context.fillEllipse(circle(centre, radius));
}

// Colour and width stay set in the context afterwards. The line cap is whatever the context holds,
// so callers wanting round ends set it before the call and put it back after.
void strokeLine(CGContext& context, CGPoint from, CGPoint to, CGFloat width, const UIColor& colour) {
    CGPath line;
    line.moveTo(from);
    line.addLineTo(to);
    context.setStrokeColor(colour);
    context.setLineWidth(width);
    context.addPath(line);
    context.strokePath();
}

// A radial gradient confined to a circle.
void shadeCircle(CGContext& context, CGPoint centre, CGFloat radius, const std::vector<CGGradientStop>& stops,
                 CGPoint light, CGFloat lightRadius) {
    CGPath disc;
    disc.addEllipse(circle(centre, radius));
    // The light may sit off centre and its circle may reach past the disc, as most callers
    // arrange. The clip keeps the paint inside the disc, and the restore removes that clip for
    // whatever is drawn next.
    context.saveGState();
    context.clip(disc);
    context.drawRadialGradient(stops, light, lightRadius);
    context.restoreGState();
}

} // namespace

// Positive amounts mix towards white and negative ones towards black: -0.25 goes a quarter of the
// way to black. Amounts beyond 1 in size are cut to a full mix.
UIColor shade(const UIColor& colour, double amount) {
    const UIColor target = amount >= 0 ? UIColor::whiteColor() : UIColor::blackColor();
    UIColor mixed = UIColor::interpolate(colour, target, std::min(1.0, std::abs(amount)));
    // The original alpha is put back after the mix, so shading a translucent colour, such as
    // grille cloth, leaves it just as translucent.
    return mixed.withAlphaComponent(colour.alpha());
}

void fillGradient(CGContext& context, const CGPath& shape, const std::vector<CGGradientStop>& stops,
                  CGPoint from, CGPoint to) {
    // Saving first matters because a clip can only be narrowed, not widened, until the state is
    // restored.
    context.saveGState();
    context.clip(shape);
    context.drawLinearGradient(stops, from, to);
    context.restoreGState();
}

// The height deskY splits the picture into wall above and desk below. The backdrop covers the
// whole area, so it has to be painted before any gear.
void drawBackdrop(CGContext& context, CGSize size, const UIColor& glow, CGFloat deskY) {
    const CGRect all{{0, 0}, size};
    context.saveGState();
    context.clip(all);
    context.drawLinearGradient({{UIColor::hex(0x161A24), 0}, {UIColor::hex(0x0A0C12), 1}}, {0, 0},
                               {0, deskY});
    // The glow is centred a little below the middle of the wall and fades to zero alpha, so it
    // blends into the gradient under it.
    context.drawRadialGradient({{glow.withAlphaComponent(0.55), 0},
                                {glow.withAlphaComponent(0.18), 0.45},
                                {glow.withAlphaComponent(0), 1}},
                               {size.width / 2, deskY * 0.55}, size.width * 0.62);
    // Acoustic panels on the wall: faint vertical slats.
    for (CGFloat x = 6; x < size.width; x += 14) {
        context.setFillColor(UIColor::white(1, 0.018));
        // Slats are 6 wide and repeat every 14, which leaves gaps of 8. They stop at the desk
        // line.
        context.fill(CGRect{{x, 0}, {6, deskY}});
    }
    // The desk: a lit front edge, then dark wood falling away.
    const CGRect desk{{0, deskY}, {size.width, size.height - deskY}};
    // This clip adds to the one already in force, so nothing more can be painted on the wall until
    // the restore. The wall has to be complete by here.
    context.clip(desk);
    context.drawLinearGradient(
        {{UIColor::hex(0x2A2420), 0}, {UIColor::hex(0x15110E), 0.35}, {UIColor::hex(0x070605), 1}},
        {0, deskY}, {0, size.height});
    // The centre lies on the desk line and the clip hides the upper half, so the light looks like
    // a reflection spreading towards the viewer.
    context.drawRadialGradient({{glow.withAlphaComponent(0.22), 0}, {glow.withAlphaComponent(0), 1}},
                               {size.width / 2, deskY}, size.width * 0.5);
    context.restoreGState();
    // Centring the line half a unit below the edge makes its 1 unit width fill exactly the first
    // unit of the desk.
    strokeLine(context, {0, deskY + 0.5}, {size.width, deskY + 0.5}, 1, UIColor::white(1, 0.12));
}

// Just the width and the bottom edge of the footprint matter. The oval is centred on that edge, so
// an object painted afterwards hides the upper half and the rest reads as shadow on the desk.
void drawContactShadow(CGContext& context, const CGRect& footprint) {
    const CGFloat squash = 0.16;
    const CGPoint centre{footprint.midX(), footprint.maxY()};
    context.saveGState();
    context.translateBy(centre.x, centre.y);
    // A round gradient is squashed instead of building an elliptical one. A footprint 172 wide
    // gives a radius of about 107 across and 17 up and down.
    context.scaleBy(1, squash);
    CGPath oval;
    const CGFloat radius = footprint.size.width * 0.62;
    oval.addEllipse(circle({0, 0}, radius));
    context.clip(oval);
    context.drawRadialGradient(
        {{UIColor::white(0, 0.75), 0}, {UIColor::white(0, 0.35), 0.6}, {UIColor::white(0, 0), 1}}, {0, 0},
        radius);
    context.restoreGState();
}

void drawFaceplate(CGContext& context, const CGRect& face, const UIColor& top, const UIColor& bottom,
                   CGFloat corner) {
    CGPath plate;
    plate.addRoundedRect(face, corner);
    context.saveGState();
    context.clip(plate);
    // The narrow outer stops act as bevels: on a plate 34 high the bright lip takes the first 2.7
    // units and the dark one the last 3.4.
    context.drawLinearGradient({{shade(top, 0.12), 0}, {top, 0.08}, {bottom, 0.9}, {shade(bottom, -0.25), 1}},
                               {0, face.minY()}, {0, face.maxY()});
    // Light sweeping across the face from the upper left.
    context.drawLinearGradient(
        {{UIColor::white(1, 0.10), 0}, {UIColor::white(1, 0), 0.55}, {UIColor::white(0, 0.10), 1}},
        {face.minX(), face.minY()}, {face.maxX(), face.maxY()});
    context.restoreGState();
    // The edge lines stop short by the corner radius at both ends, so they don't stick out past
    // the rounded corners.
    strokeLine(context, {face.minX() + corner, face.minY() + 0.6}, {face.maxX() - corner, face.minY() + 0.6},
               1.2, UIColor::white(1, 0.35));
    strokeLine(context, {face.minX() + corner, face.maxY() - 0.6}, {face.maxX() - corner, face.maxY() - 0.6},
               1.2, UIColor::white(0, 0.5));
    // The outline comes after the restore, because inside the clip the outer half of its width
    // would be cut away.
    context.setStrokeColor(UIColor::white(0, 0.6));
    context.setLineWidth(0.8);
    context.addPath(plate);
    context.strokePath();
}

void drawRackUnit(CGContext& context, const CGRect& face, const UIColor& top, const UIColor& bottom,
                  bool ears) {
    // The shadow is widened by 14 on both sides to take in the ears. The figure has to match the
    // ear width in drawRackEars.
    drawContactShadow(context, face.insetBy(ears ? -14 : 0, 0));
    drawChassisTop(context, face, 7, shade(bottom, -0.1));
    if (ears)
        drawRackEars(context, face, shade(top, -0.05));
    // The faceplate is painted last, so its outline covers the joints with the lid and the ears.
    drawFaceplate(context, face, top, bottom);
}

void drawChassisTop(CGContext& context, const CGRect& face, CGFloat depth, const UIColor& colour) {
    // The back edge is narrower than the front to suggest depth: a depth of 7 draws it in by 11.2
    // at both ends. The lid rises above the face's top edge, so the caller needs that much room
    // there.
    const CGFloat inset = depth * 1.6;
    CGPath lid;
    lid.moveTo({face.minX(), face.minY()});
    lid.addLineTo({face.minX() + inset, face.minY() - depth});
    lid.addLineTo({face.maxX() - inset, face.minY() - depth});
    lid.addLineTo({face.maxX(), face.minY()});
    lid.closeSubpath();
    context.saveGState();
    context.clip(lid);
    context.drawLinearGradient({{shade(colour, -0.55), 0}, {shade(colour, -0.2), 1}},
                               {0, face.minY() - depth}, {0, face.minY()});
    // Ventilation slots in the lid.
    for (CGFloat x = face.minX() + face.size.width * 0.3; x < face.maxX() - face.size.width * 0.3; x += 5) {
        context.setFillColor(UIColor::white(0, 0.35));
        // Slots fill the middle 40 percent of the width. A face 228 wide starting at 46 has them
        // from 114.4 up to 205.6, one every 5 units, and they leave a quarter of the depth clear
        // at front and back.
        context.fill(CGRect{{x, face.minY() - depth * 0.75}, {2.5, depth * 0.5}});
    }
    context.restoreGState();
}

void drawRackEars(CGContext& context, const CGRect& face, const UIColor& colour) {
    const CGFloat width = 14;
    // The ears lie outside the face, one ending at its left edge and one starting at its right, so
    // a unit with ears is 28 wider than the rectangle passed in.
    for (const CGFloat x : {face.minX() - width, face.maxX()}) {
        const CGRect ear{{x, face.minY()}, {width, face.size.height}};
        drawFaceplate(context, ear, shade(colour, 0.05), shade(colour, -0.15), 1.5);
        const CGFloat slotX = ear.midX();
        // The mounting slots sit 9 units in from the top and the bottom, whatever the height, and
        // a screw is centred in each one.
        for (const CGFloat y : {face.minY() + 9, face.maxY() - 9}) {
            CGPath slot;
            slot.addRoundedRect(CGRect{{slotX - 4, y - 2.2}, {8, 4.4}}, 2.2);
            context.setFillColor(UIColor::white(0, 0.85));
            context.addPath(slot);
            context.fillPath();
            drawScrew(context, {slotX, y}, 2.6);
        }
    }
}

void drawBrushing(CGContext& context, const CGRect& rect, double strength) {
    context.saveGState();
    context.clip(rect);
    // The fixed start value repeats the same streaks on each redraw, so the metal doesn't shimmer.
    unsigned seed = 0x9E3779B9u;
    for (CGFloat y = rect.minY(); y < rect.maxY(); y += 0.75) {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits of the seed become a fraction from 0 up to, but not including, 1.
        const double n = (seed >> 8) / double(1 << 24);
        const bool light = n > 0.5;
        // Distance from 0.5 sets the opacity and the side sets the tint. At n = 0.9 the streak is
        // white at 0.8 of the strength, near 0.5 it almost vanishes, and strength is the upper
        // limit.
        context.setFillColor(UIColor::white(light ? 1 : 0, strength * std::abs(n - 0.5) * 2));
        context.fill(CGRect{{rect.minX(), y}, {rect.size.width, 0.5}});
    }
    context.restoreGState();
}

void drawScrew(CGContext& context, CGPoint centre, CGFloat radius) {
    shadeCircle(context, centre, radius,
                {{UIColor::hex(0xF2F2F2), 0}, {UIColor::hex(0x8A8E94), 0.6}, {UIColor::hex(0x3A3D42), 1}},
                {centre.x - radius * 0.4, centre.y - radius * 0.5}, radius * 1.6);
    // The slot angle comes from the position, so neighbouring screws differ but one screw looks
    // the same on each redraw. Half a turn covers every case, because a slot looks alike from both
    // ends. A centre of (77.5, 89.5) gives 38.52, which leaves 0.82 radians.
    const double angle = std::fmod(centre.x * 0.37 + centre.y * 0.11, M_PI);
    strokeLine(context, polar(centre, radius * 0.7, angle), polar(centre, radius * 0.7, angle + M_PI),
               radius * 0.35, UIColor::white(0, 0.6));
}

namespace Knobs {
// These looks are filled in by position: two colours, then three flags. The flags share a type, so
// reordering them in KnobLook would still build and change how the knobs look.
KnobLook aluminium() {
    return {UIColor::hex(0xC9CDD3), UIColor::hex(0x202226), false, false, true};
}
KnobLook black() {
    return {UIColor::hex(0x26282C), UIColor::hex(0xF2F2F2), true, false, false};
}
KnobLook cream() {
    return {UIColor::hex(0xE8DFC8), UIColor::hex(0x2A2219), true, false, true};
}
KnobLook chickenHead(const UIColor& colour) {
    return {colour, UIColor::hex(0xF5F1E6), false, true, false};
}
KnobLook coloured(const UIColor& colour) {
    return {colour, UIColor::hex(0xFFFFFF), false, false, false};
}
} // namespace Knobs

// The value is clamped to 0 to 1 and turned into a direction on the same sweep that drawKnobScale
// uses, so pointer and ticks agree. A value of 0.6 gives 120 + 180 = 300 degrees, up and to the
// right.
void drawKnob(CGContext& context, CGPoint centre, CGFloat radius, const KnobLook& look, double value) {
    const double angle = kSweepStart + kSweep * std::clamp(value, 0.0, 1.0);
    // Drop shadow below and to the right.
    context.saveGState();
    // The lowered alpha applies to everything drawn, so it is kept inside the saved state and the
    // cap itself stays opaque.
    context.setAlpha(0.55);
    fillCircle(context, {centre.x + radius * 0.12, centre.y + radius * 0.22}, radius * 1.05,
               UIColor::white(0, 0.8));
    context.restoreGState();

    if (look.chickenHead) {
        // A pointer-shaped cap over a small round base.
        fillCircle(context, centre, radius * 0.72, shade(look.cap, -0.45));
        CGPath head;
        // The tip reaches 15 percent beyond the given radius, so this style needs more room than
        // the round ones. The tail lies on the opposite side at 0.75.
        const CGPoint tip = polar(centre, radius * 1.15, angle);
        const CGPoint tail = polar(centre, radius * 0.75, angle + M_PI);
        const double side = angle + M_PI / 2;
        head.moveTo(tip);
        // Curves take the end point first and the control point second. The outline runs from the
        // tip along one side to the tail, round the blunt back, and home along the other side,
        // where the negative radius mirrors the first.
        head.addQuadCurveTo(polar(tail, radius * 0.55, side), polar(centre, radius * 0.55, side));
        head.addQuadCurveTo(polar(tail, -radius * 0.55, side), tail);
        head.addQuadCurveTo(tip, polar(centre, -radius * 0.55, side));
        head.closeSubpath();
        context.saveGState();
        context.clip(head);
        context.drawRadialGradient({{shade(look.cap, 0.35), 0}, {look.cap, 0.5}, {shade(look.cap, -0.5), 1}},
                                   {centre.x - radius * 0.3, centre.y - radius * 0.5}, radius * 1.6);
        context.restoreGState();
        strokeLine(context, polar(centre, radius * 0.2, angle), polar(centre, radius * 1.02, angle),
                   radius * 0.12, look.pointer);
        // The pointer cap is complete here, so the skirt, ridges and round face below are skipped.
        return;
    }

    if (look.skirt) {
        shadeCircle(context, centre, radius, {{shade(look.cap, 0.25), 0}, {shade(look.cap, -0.35), 1}},
                    {centre.x - radius * 0.5, centre.y - radius * 0.6}, radius * 2);
        // Skirt line pointing at the value.
        strokeLine(context, polar(centre, radius * 0.78, angle), polar(centre, radius * 0.98, angle),
                   radius * 0.1, look.pointer.withAlphaComponent(0.85));
    }
    // With a skirt the cap shrinks to 0.72 of the radius. That leaves the outer band visible,
    // including the value mark at 0.78 to 0.98.
    const CGFloat capRadius = look.skirt ? radius * 0.72 : radius;
    if (look.fluted) {
        // Ridges are 15 degrees apart, so 24 close the circle. Counting from the value angle makes
        // them turn with the knob. The cap is painted over them next, leaving just the outer tips,
        // about 0.06 of its radius.
        for (int ridge = 0; ridge < 24; ++ridge) {
            const double a = angle + ridge * M_PI / 12;
            fillCircle(context, polar(centre, capRadius * 0.93, a), capRadius * 0.13, shade(look.cap, -0.3));
        }
    }
    // The side of the cap, then its face with a light from the upper left.
    shadeCircle(context, centre, capRadius, {{shade(look.cap, -0.1), 0}, {shade(look.cap, -0.55), 1}},
                {centre.x, centre.y - capRadius * 0.3}, capRadius * 1.4);
    const CGFloat faceRadius = capRadius * 0.8;
    // The face is moved up slightly, so more of the darker side shows below it and the cap looks
    // raised.
    const CGPoint faceCentre{centre.x, centre.y - capRadius * 0.06};
    shadeCircle(context, faceCentre, faceRadius,
                {{shade(look.cap, 0.45), 0}, {look.cap, 0.55}, {shade(look.cap, -0.2), 1}},
                {faceCentre.x - faceRadius * 0.45, faceCentre.y - faceRadius * 0.55}, faceRadius * 1.7);
    // Concentric machining on metal caps.
    if (look.fluted) {
        context.setLineWidth(0.4);
        // Rings are at least 0.9 apart, so on small knobs they don't merge into a solid tint. The
        // growing step on large ones holds the count to about nine.
        for (CGFloat r = faceRadius * 0.25; r < faceRadius; r += std::max<CGFloat>(0.9, faceRadius * 0.09)) {
            context.setStrokeColor(UIColor::white(1, 0.10));
            CGPath ring;
            ring.addEllipse(circle(faceCentre, r));
            context.addPath(ring);
            context.strokePath();
        }
    }
    // Round ends are wanted for the pointer alone. The cap style is set back to butt at the end
    // because no saved state protects it, and later lines would otherwise grow longer.
    context.setLineCap(CGLineCap::round);
    strokeLine(context, polar(faceCentre, faceRadius * 0.25, angle),
               polar(faceCentre, faceRadius * 0.92, angle), std::max<CGFloat>(1, radius * 0.12),
               look.pointer);
    context.setLineCap(CGLineCap::butt);
}

void drawKnobScale(CGContext& context, CGPoint centre, CGFloat radius, int count, const UIColor& colour) {
    for (int tick = 0; tick < count; ++tick) {
        // Dividing by count - 1 puts the last tick at the very end of the sweep, and the max
        // avoids dividing by zero for a single tick. Eleven ticks are 30 degrees apart.
        const double angle = kSweepStart + kSweep * tick / std::max(1, count - 1);
        // The first, middle and last ticks are longer and thicker. With an odd count the middle
        // one points straight up: tick 5 of 11 is at 270 degrees.
        const bool major = tick == 0 || tick == count - 1 || tick == count / 2;
        strokeLine(context, polar(centre, radius * 1.22, angle),
                   polar(centre, radius * (major ? 1.48 : 1.38), angle), major ? 0.9 : 0.6, colour);
    }
}

void drawVUMeter(CGContext& context, const CGRect& window, const UIColor& face, double value) {
    drawInset(context, window, 3, UIColor::hex(0x111111));
    const CGRect dial = window.insetBy(2.5, 2.5);
    CGPath dialPath;
    dialPath.addRoundedRect(dial, 2);
    context.saveGState();
    context.clip(dialPath);
    context.drawRadialGradient({{shade(face, 0.35), 0}, {face, 0.55}, {shade(face, -0.45), 1}},
                               {dial.midX(), dial.maxY()}, dial.size.width * 0.75);
    // Scale arc, red at the loud end.
    const CGPoint pivot{dial.midX(), dial.maxY() + dial.size.height * 0.3};
    // The pivot lies below the dial, so a long radius gives a flat arc. The smaller of the two
    // limits keeps the arc in proportion in both wide and tall windows.
    const CGFloat radius = std::min(dial.size.height * 0.95, dial.size.width * 0.62);
    // The scale opens 0.62 radians, about 35 degrees, to each side of straight up.
    const double from = M_PI * 1.5 - 0.62, to = M_PI * 1.5 + 0.62;
    const UIColor ink = UIColor::hex(0x1B1712, 0.9);
    CGPath arc;
    // The dark arc ends at 0.7 of the scale and the red one starts there. Ticks turn red from
    // number 7 of 10, so the three places must be changed together.
    arc.addArc(pivot, radius, from, from + (to - from) * 0.7, true);
    context.setStrokeColor(ink);
    context.setLineWidth(0.8);
    context.addPath(arc);
    context.strokePath();
    CGPath red;
    red.addArc(pivot, radius, from + (to - from) * 0.7, to, true);
    context.setStrokeColor(UIColor::hex(0xC8261C));
    context.setLineWidth(2.2);
    context.addPath(red);
    context.strokePath();
    const CGFloat tickLength = std::max<CGFloat>(2, dial.size.height * 0.09);
    for (int tick = 0; tick <= 10; ++tick) {
        const double a = from + (to - from) * tick / 10.0;
        strokeLine(context, polar(pivot, radius, a),
                   polar(pivot, radius + (tick % 5 == 0 ? tickLength * 1.6 : tickLength), a), 0.7,
                   tick >= 7 ? UIColor::hex(0xC8261C) : ink);
    }
    drawLegend(context, "VU",
               CGRect{{dial.minX(), dial.maxY() - dial.size.height * 0.42}, {dial.size.width, 10}},
               std::max<CGFloat>(5, dial.size.height * 0.16), ink, true);
    // Needle.
    const double needle = from + (to - from) * std::clamp(value, 0.0, 1.0);
    // The needle starts below the dial's lower edge and the clip cuts it there, so it seems to
    // come from a hidden pivot. The clamp stops it at the ends of the scale.
    strokeLine(context, polar(pivot, radius * 0.3, needle), polar(pivot, radius + tickLength * 1.4, needle),
               0.9, UIColor::hex(0x111111));
    context.restoreGState();
    // The glass goes on after the restore, over needle and scale.
    drawGlassSheen(context, dial, 2);
}

void drawLadderMeter(CGContext& context, const CGRect& rect, int segments, double level, bool vertical) {
    drawInset(context, rect, 1.5, UIColor::hex(0x07080A));
    const CGRect inner = rect.insetBy(1.5, 1.5);
    const CGFloat length = vertical ? inner.size.height : inner.size.width;
    // A cell gives up 1 unit of the step as a gap, so the step must be larger than 1. An inner
    // width of 53 with 16 segments gives a step of 3.31 and cells 2.31 wide.
    const CGFloat step = length / segments;
    for (int i = 0; i < segments; ++i) {
        // Colour and state depend on where a cell starts. With 16 segments, cells 0 to 10 are
        // green, 11 to 13 amber, and 14 and 15 red.
        const double position = double(i) / segments;
        const UIColor colour = position > 0.85   ? UIColor::hex(0xFF3B30)
                               : position > 0.65 ? UIColor::hex(0xFFB020)
                                                 : UIColor::hex(0x34D36A);
        // The strict comparison leaves all cells dark at level 0 and lights them all at level 1.
        const bool lit = position < level;
        // A vertical meter fills from the bottom, so its cells are counted up from maxY. A
        // horizontal one fills from the left.
        CGRect cell =
            vertical
                ? CGRect{{inner.minX(), inner.maxY() - (i + 1) * step + 0.5}, {inner.size.width, step - 1}}
                : CGRect{{inner.minX() + i * step + 0.5, inner.minY()}, {step - 1, inner.size.height}};
        // Unlit cells keep a dark tint of their own colour, so the zones can be read at a low
        // level too.
        context.setFillColor(lit ? colour : shade(colour, -0.78));
        context.fill(cell);
    }
}

void drawLamp(CGContext& context, CGPoint centre, CGFloat radius, const UIColor& colour, bool lit) {
    fillCircle(context, centre, radius * 1.35, UIColor::hex(0x0C0C0C));
    if (lit) {
        context.saveGState();
        // The halo reaches 4.5 radii and tints the panel around the lamp. It has to come after
        // that panel and before the lens, which would otherwise be washed out.
        context.drawRadialGradient({{colour.withAlphaComponent(0.55), 0}, {colour.withAlphaComponent(0), 1}},
                                   centre, radius * 4.5);
        context.restoreGState();
    }
    const UIColor body = lit ? colour : shade(colour, -0.7);
    shadeCircle(context, centre, radius,
                {{shade(body, lit ? 0.75 : 0.25), 0}, {body, 0.5}, {shade(body, -0.4), 1}},
                {centre.x - radius * 0.3, centre.y - radius * 0.35}, radius * 1.5);
    // The glint is drawn for a dark lamp as well, since it stands for light from the room.
    fillCircle(context, {centre.x - radius * 0.32, centre.y - radius * 0.38}, radius * 0.28,
               UIColor::white(1, 0.7));
}

void drawToggle(CGContext& context, CGPoint centre, CGFloat size, bool up) {
    // Mounting washer and nut, then the bat handle leaning towards its position.
    fillCircle(context, {centre.x + 0.6, centre.y + 1}, size * 0.62, UIColor::white(0, 0.45));
    shadeCircle(context, centre, size * 0.6,
                {{UIColor::hex(0xF0F2F5), 0}, {UIColor::hex(0x9499A0), 0.6}, {UIColor::hex(0x4A4E55), 1}},
                {centre.x - size * 0.2, centre.y - size * 0.25}, size * 0.9);
    fillCircle(context, centre, size * 0.3, UIColor::hex(0x1E2024));
    // Up means a smaller y, so the offset is negative. The handle is slightly longer than size,
    // which callers need to allow for above or below the centre.
    const CGPoint tip{centre.x, centre.y + (up ? -size : size) * 1.05};
    context.setLineCap(CGLineCap::round);
    // The handle's shadow is shifted more at the tip than at the base, as if the handle rises from
    // the panel.
    strokeLine(context, {centre.x + 1, centre.y + 1.5}, {tip.x + 1.5, tip.y + 2}, size * 0.34,
               UIColor::white(0, 0.4));
    strokeLine(context, centre, tip, size * 0.3, UIColor::hex(0x8C9198));
    strokeLine(context, {centre.x - size * 0.05, centre.y}, {tip.x - size * 0.05, tip.y}, size * 0.1,
               UIColor::white(1, 0.75));
    // The cap style is put back because the context would otherwise keep round ends for later
    // lines.
    context.setLineCap(CGLineCap::butt);
    shadeCircle(context, tip, size * 0.24, {{UIColor::hex(0xFFFFFF), 0}, {UIColor::hex(0x8C9198), 1}},
                {tip.x - size * 0.08, tip.y - size * 0.1}, size * 0.3);
}

void drawPushButton(CGContext& context, const CGRect& rect, const UIColor& colour, bool lit) {
    CGPath outer;
    outer.addRoundedRect(rect.insetBy(-1, -1), 2.5);
    context.setFillColor(UIColor::hex(0x050505));
    context.addPath(outer);
    context.fillPath();
    if (lit) {
        context.saveGState();
        // The halo is painted before the cap, so it lights the dark rim and the panel around the
        // button but not the button's own face.
        context.drawRadialGradient({{colour.withAlphaComponent(0.35), 0}, {colour.withAlphaComponent(0), 1}},
                                   {rect.midX(), rect.midY()}, rect.size.width * 1.4);
        context.restoreGState();
    }
    CGPath cap;
    cap.addRoundedRect(rect, 2);
    context.saveGState();
    context.clip(cap);
    const UIColor body = lit ? colour : shade(colour, -0.68);
    context.drawLinearGradient({{shade(body, lit ? 0.55 : 0.2), 0}, {body, 0.5}, {shade(body, -0.3), 1}},
                               {0, rect.minY()}, {0, rect.maxY()});
    context.restoreGState();
    strokeLine(context, {rect.minX() + 1.5, rect.minY() + 0.8}, {rect.maxX() - 1.5, rect.minY() + 0.8}, 0.8,
               UIColor::white(1, 0.5));
}

void drawInset(CGContext& context, const CGRect& rect, CGFloat corner, const UIColor& fill) {
    CGPath well;
    well.addRoundedRect(rect, corner);
    context.setFillColor(fill);
    context.addPath(well);
    context.fillPath();
    // The same path is filled a second time with a shadow that fades out a quarter of the way
    // down, which makes the surface look sunken. The pale line below the bottom edge completes the
    // effect by catching light from above.
    fillGradient(context, well, {{UIColor::white(0, 0.55), 0}, {UIColor::white(0, 0), 0.25}},
                 {0, rect.minY()}, {0, rect.maxY()});
    strokeLine(context, {rect.minX() + corner, rect.maxY() + 0.5}, {rect.maxX() - corner, rect.maxY() + 0.5},
               0.8, UIColor::white(1, 0.22));
}

void drawGlassSheen(CGContext& context, const CGRect& rect, CGFloat corner) {
    CGPath glass;
    glass.addRoundedRect(rect, corner);
    context.saveGState();
    context.clip(glass);
    CGPath sheen;
    sheen.moveTo({rect.minX(), rect.minY()});
    sheen.addLineTo({rect.maxX(), rect.minY()});
    sheen.addLineTo({rect.maxX(), rect.minY() + rect.size.height * 0.18});
    // The lower edge of the sheen falls from 0.18 of the height at the right to 0.52 at the left.
    // The control point at 0.25 bends it upwards into a curved reflection.
    sheen.addQuadCurveTo({rect.minX(), rect.minY() + rect.size.height * 0.52},
                         {rect.midX(), rect.minY() + rect.size.height * 0.25});
    sheen.closeSubpath();
    // The two clips combine, so the reflection keeps the curved lower edge and also the rounded
    // corners of the glass.
    context.clip(sheen);
    context.drawLinearGradient({{UIColor::white(1, 0.32), 0}, {UIColor::white(1, 0.04), 1}}, {0, rect.minY()},
                               {0, rect.minY() + rect.size.height * 0.5});
    context.restoreGState();
}

void drawLegend(CGContext& context, const std::string& text, const CGRect& rect, CGFloat size,
                const UIColor& colour, bool bold) {
    TextStyle style;
    style.font = UIFont::systemFont(size, bold ? UIFont::Weight::bold : UIFont::Weight::medium);
    style.color = colour;
    style.alignment = NSTextAlignment::center;
    // Text too wide for its rectangle is cut off and does not wrap onto a second line.
    style.lineBreakMode = NSLineBreakMode::byClipping;
    NSAttributedString legend;
    legend.append({text, std::nullopt, std::nullopt, size * 0.12});
    context.drawText(legend, style, rect);
}

void drawCaption(CGContext& context, const std::string& text, CGFloat centreX, CGFloat y, CGFloat size,
                 const UIColor& colour) {
    // The text is centred in a box 80 wide, so centreX is its middle and y is the top of the box,
    // not the baseline. Longer captions are cut at 40 units either side.
    drawLegend(context, text, CGRect{{centreX - 40, y}, {80, size * 1.8}}, size, colour);
}

void drawValve(CGContext& context, const CGRect& rect, double glow) {
    const CGFloat w = rect.size.width;
    // Socket and bulb are sized from the width. The bulb runs 0.4 of the socket's height down
    // behind it: at 20 by 50 the socket starts at 41 and the bulb ends at 44.6.
    const CGRect base{{rect.minX() + w * 0.12, rect.maxY() - w * 0.45}, {w * 0.76, w * 0.45}};
    const CGRect bulb{{rect.minX(), rect.minY()}, {w, rect.size.height - base.size.height * 0.6}};
    // The warm glow behind the glass.
    context.saveGState();
    // The opacity is multiplied by glow, so 0 gives a cold valve and 1 the full warmth. The value
    // is not clamped here, so callers keep it within that range.
    context.drawRadialGradient({{UIColor::hex(0xFF8A2A, 0.55 * glow), 0}, {UIColor::hex(0xFF5A10, 0.0), 1}},
                               {bulb.midX(), bulb.minY() + bulb.size.height * 0.6}, w * 1.6);
    context.restoreGState();
    CGPath glass;
    glass.addRoundedRect(bulb, w * 0.5);
    context.saveGState();
    context.clip(glass);
    context.drawLinearGradient({{UIColor::hex(0x3A3026, 0.9), 0}, {UIColor::hex(0x1A1612, 0.95), 1}},
                               {bulb.minX(), 0}, {bulb.maxX(), 0});
    // Plate and heater.
    const CGRect plate{{bulb.minX() + w * 0.22, bulb.minY() + bulb.size.height * 0.3},
                       {w * 0.56, bulb.size.height * 0.48}};
    context.setFillColor(UIColor::hex(0x4A4744));
    context.fill(plate);
    // The heater light sits near the foot of the plate and is painted over it. The clip still in
    // force holds it inside the glass, while the wider glow before it spreads outside.
    context.drawRadialGradient({{UIColor::hex(0xFFD27A, glow), 0},
                                {UIColor::hex(0xFF7A1A, 0.8 * glow), 0.35},
                                {UIColor::hex(0xFF4A00, 0), 1}},
                               {plate.midX(), plate.maxY() - plate.size.height * 0.1}, w * 0.55);
    context.setFillColor(UIColor::hex(0x2A2826));
    context.fill(CGRect{{plate.minX(), plate.minY() - 2}, {plate.size.width, 1.2}});
    // Silvered getter at the top.
    context.drawLinearGradient({{UIColor::hex(0xC8CCD2, 0.9), 0}, {UIColor::hex(0x6A6E74, 0.0), 0.14}},
                               {0, bulb.minY()}, {0, bulb.maxY()});
    context.restoreGState();
    drawGlassSheen(context, CGRect{{bulb.minX() + w * 0.1, bulb.minY()}, {w * 0.35, bulb.size.height}},
                   w * 0.18);
    context.setStrokeColor(UIColor::white(1, 0.25));
    context.setLineWidth(0.6);
    context.addPath(glass);
    context.strokePath();
    // The socket comes last to cover the rounded bottom of the bulb.
    CGPath socket;
    socket.addRoundedRect(base, 2);
    fillGradient(context, socket,
                 {{UIColor::hex(0x2B2B2B), 0}, {UIColor::hex(0x5A5A5A), 0.4}, {UIColor::hex(0x1A1A1A), 1}},
                 {base.minX(), 0}, {base.maxX(), 0});
}

void drawGrille(CGContext& context, const CGRect& rect, CGFloat corner, const UIColor& cloth) {
    CGPath area;
    area.addRoundedRect(rect, corner);
    context.saveGState();
    context.clip(area);
    // Shading keeps the alpha of the cloth, so a translucent colour lets whatever was painted
    // earlier show through.
    context.drawLinearGradient({{shade(cloth, 0.08), 0}, {shade(cloth, -0.35), 1}}, {0, rect.minY()},
                               {0, rect.maxY()});
    // Woven cloth: a fine lattice.
    context.setLineWidth(0.5);
    // Dark upright threads and much fainter light cross threads, both 2 units apart, make the
    // weave. A cloth 156 by 52 takes 78 and 26 of them, so large grilles cost more to draw.
    for (CGFloat x = rect.minX(); x < rect.maxX(); x += 2) {
        strokeLine(context, {x, rect.minY()}, {x, rect.maxY()}, 0.5, UIColor::white(0, 0.25));
    }
    for (CGFloat y = rect.minY(); y < rect.maxY(); y += 2) {
        strokeLine(context, {rect.minX(), y}, {rect.maxX(), y}, 0.5, UIColor::white(1, 0.05));
    }
    context.drawRadialGradient({{UIColor::white(1, 0.08), 0}, {UIColor::white(0, 0.3), 1}},
                               {rect.midX(), rect.minY() + rect.size.height * 0.3}, rect.size.width * 0.8);
    context.restoreGState();
}

void drawSpeakerCone(CGContext& context, CGPoint centre, CGFloat radius, const UIColor& cone) {
    // Frame ring, surround, cone, dust cap.
    shadeCircle(context, centre, radius, {{UIColor::hex(0x4A4D52), 0}, {UIColor::hex(0x121314), 1}},
                {centre.x - radius * 0.4, centre.y - radius * 0.5}, radius * 2);
    // The discs shrink from 1 to 0.9, 0.76 and 0.26 of the radius. Each leaves a ring of the one
    // before it showing, so they have to be painted from the largest to the smallest.
    shadeCircle(context, centre, radius * 0.9,
                {{UIColor::hex(0x2C2D30), 0}, {UIColor::hex(0x050505), 0.8}, {UIColor::hex(0x3A3B3E), 1}},
                {centre.x, centre.y - radius * 0.15}, radius * 0.95);
    // This light is centred and as large as the disc, so the stops match distances on the cone:
    // the bright band at 0.85 lies near its outer edge.
    shadeCircle(context, centre, radius * 0.76,
                {{shade(cone, -0.55), 0},
                 {shade(cone, -0.15), 0.55},
                 {shade(cone, 0.2), 0.85},
                 {shade(cone, -0.3), 1}},
                centre, radius * 0.76);
    // Light from above on the cone's upper slope.
    context.saveGState();
    CGPath conePath;
    conePath.addEllipse(circle(centre, radius * 0.76));
    context.clip(conePath);
    context.drawLinearGradient({{UIColor::white(1, 0.14), 0}, {UIColor::white(0, 0.2), 1}},
                               {0, centre.y - radius}, {0, centre.y + radius});
    context.restoreGState();
    const CGFloat capRadius = radius * 0.26;
    shadeCircle(context, centre, capRadius,
                {{shade(cone, 0.5), 0}, {shade(cone, -0.1), 0.6}, {shade(cone, -0.6), 1}},
                {centre.x - capRadius * 0.35, centre.y - capRadius * 0.45}, capRadius * 1.6);
    // The four bolts sit on the diagonals at 0.95 of the radius, the middle of the frame ring.
    // Their size grows with the speaker but not below 1.2: a radius of 25 gives 1.2 and one of 32
    // gives 1.44.
    for (int bolt = 0; bolt < 4; ++bolt) {
        drawScrew(context, polar(centre, radius * 0.95, M_PI / 4 + bolt * M_PI / 2),
                  std::max<CGFloat>(1.2, radius * 0.045));
    }
}

void drawReel(CGContext& context, CGPoint centre, CGFloat radius, CGFloat tapeRadius, double angle) {
    // Tape pack: dark brown with fine winding rings.
    shadeCircle(context, centre, tapeRadius, {{UIColor::hex(0x4A3426), 0}, {UIColor::hex(0x2A1C14), 1}},
                centre, tapeRadius);
    context.setLineWidth(0.4);
    // Rings start near the hub and stop at the edge of the tape. A pack smaller than 0.3 of the
    // reel radius gets none.
    for (CGFloat r = radius * 0.3; r < tapeRadius; r += 1.6) {
        CGPath ring;
        ring.addEllipse(circle(centre, r));
        context.setStrokeColor(UIColor::white(1, 0.05));
        context.addPath(ring);
        context.strokePath();
    }
    // Metal flange with three windows.
    CGPath flange;
    flange.addEllipse(circle(centre, radius));
    for (int window = 0; window < 3; ++window) {
        // The windows are a third of a turn apart and counted from angle, so changing it between
        // redraws makes the reel appear to turn.
        const double a = angle + window * 2 * M_PI / 3;
        CGPath cut;
        cut.moveTo(polar(centre, radius * 0.34, a - 0.3));
        // The arc is joined to the inner points by straight sides. A window is 0.6 radians wide
        // near the hub and 1 radian at the outside.
        cut.addArc(centre, radius * 0.8, a - 0.5, a + 0.5, true);
        cut.addLineTo(polar(centre, radius * 0.34, a + 0.3));
        cut.closeSubpath();
        // Each window joins the disc's path as another outline lying wholly inside it. Disc and
        // windows are then filled as one path, so the openings can let the tape show.
        flange.addPath(cut);
    }
    context.addPath(flange);
    context.setFillColor(UIColor::hex(0xB8BEC6, 0.92));
    context.fillPath(true);
    context.setStrokeColor(UIColor::hex(0xE8ECF0, 0.8));
    context.setLineWidth(0.8);
    CGPath rim;
    rim.addEllipse(circle(centre, radius));
    context.addPath(rim);
    context.strokePath();
    context.setLineWidth(0.6);
    context.setStrokeColor(UIColor::white(0, 0.35));
    // Stroking the combined path gives the window edges a thin dark line as well as the outer
    // edge.
    context.addPath(flange);
    context.strokePath();
    // Hub.
    shadeCircle(context, centre, radius * 0.22, {{UIColor::hex(0xF0F2F5), 0}, {UIColor::hex(0x6A6F76), 1}},
                {centre.x - radius * 0.08, centre.y - radius * 0.1}, radius * 0.3);
    fillCircle(context, centre, radius * 0.07, UIColor::hex(0x1A1A1A));
}

void drawFader(CGContext& context, CGPoint top, CGFloat length, double position, const UIColor& cap) {
    CGPath slot;
    slot.addRoundedRect(CGRect{{top.x - 1.5, top.y}, {3, length}}, 1.5);
    context.setFillColor(UIColor::hex(0x050505));
    context.addPath(slot);
    context.fillPath();
    for (int mark = 0; mark <= 10; ++mark) {
        // Eleven marks divide the travel into ten equal parts, with the first and last level with
        // the slot's ends.
        const CGFloat y = top.y + length * mark / 10.0;
        strokeLine(context, {top.x - 7, y}, {top.x - 4, y}, 0.5, UIColor::white(1, 0.4));
        strokeLine(context, {top.x + 4, y}, {top.x + 7, y}, 0.5, UIColor::white(1, 0.4));
    }
    // Position 1 is at the top, so the value is inverted: with a length of 60, a position of 0.75
    // puts the cap 15 below the top. Values outside 0 to 1 stop at the ends.
    const CGFloat y = top.y + length * (1 - std::clamp(position, 0.0, 1.0));
    // The cap is centred on its position, so at both ends of the travel it reaches 8 units past
    // the slot.
    const CGRect knob{{top.x - 6, y - 8}, {12, 16}};
    context.setFillColor(UIColor::white(0, 0.5));
    context.fill(knob.offsetBy(1, 2));
    CGPath capPath;
    capPath.addRoundedRect(knob, 1.5);
    // The quick change from the plain colour at 0.45 to dark at 0.55 forms a ridge across the
    // middle, where the white line is then drawn.
    fillGradient(context, capPath,
                 {{shade(cap, 0.35), 0}, {cap, 0.45}, {shade(cap, -0.4), 0.55}, {shade(cap, 0.1), 1}},
                 {0, knob.minY()}, {0, knob.maxY()});
    strokeLine(context, {knob.minX(), knob.midY()}, {knob.maxX(), knob.midY()}, 1, UIColor::white(1, 0.85));
}

void drawKeyboard(CGContext& context, const CGRect& rect, int whiteKeys) {
    const CGFloat keyWidth = rect.size.width / whiteKeys;
    context.setFillColor(UIColor::hex(0x0A0A0A));
    context.fill(rect.insetBy(-1, -1));
    for (int key = 0; key < whiteKeys; ++key) {
        // Leaving 0.4 free on both sides shows 0.8 of the dark bed between neighbouring keys.
        const CGRect white{{rect.minX() + key * keyWidth + 0.4, rect.minY()},
                           {keyWidth - 0.8, rect.size.height}};
        CGPath keyPath;
        keyPath.addRoundedRect(white, 1);
        fillGradient(context, keyPath,
                     {{UIColor::hex(0xBDB8AE), 0},
                      {UIColor::hex(0xF4F1EA), 0.2},
                      {UIColor::hex(0xE2DED5), 0.92},
                      {UIColor::hex(0x9C978E), 1}},
                     {0, white.minY()}, {0, white.maxY()});
    }
    // Black keys: two then three per octave.
    static constexpr bool hasBlack[7] = {true, true, false, true, true, true, false};
    // A black key sits over the joint to the right of its white key. Stopping one short keeps it
    // from hanging over the keyboard's right end.
    for (int key = 0; key < whiteKeys - 1; ++key) {
        // The pattern repeats every seven white keys and counts the leftmost as C. Keys 2 and 6,
        // which are E and B, have no black key after them.
        if (!hasBlack[key % 7])
            continue;
        // The key is 0.6 of a white key wide, so starting 0.3 before the joint centres it there.
        const CGRect black{{rect.minX() + (key + 1) * keyWidth - keyWidth * 0.3, rect.minY()},
                           {keyWidth * 0.6, rect.size.height * 0.6}};
        CGPath keyPath;
        keyPath.addRoundedRect(black, 0.8);
        fillGradient(
            context, keyPath,
            {{UIColor::hex(0x050505), 0}, {UIColor::hex(0x2E2E30), 0.85}, {UIColor::hex(0x5A5A5E), 1}},
            {0, black.minY()}, {0, black.maxY()});
    }
    // This strip goes over both kinds of key, as the shadow of the case they disappear under.
    context.setFillColor(UIColor::white(0, 0.45));
    context.fill(CGRect{{rect.minX(), rect.minY()}, {rect.size.width, 2}});
}

} // namespace Artwork
