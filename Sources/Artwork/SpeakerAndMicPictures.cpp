// Card pictures of microphones, amplifiers and loudspeakers.

#include "Artwork/CardDrawings.h"

#include "Artwork/CardPictures.h"
#include "Artwork/StudioKit.h"
#include "UIKit/Drawing/CGPath.h"

namespace Artwork {

using namespace UIKit;

namespace {

// The gradient line runs along the top edge when horizontal and down the left edge otherwise, so
// stops 0 and 1 fall exactly on opposite sides of the rectangle whatever its size.
void fillRounded(CGContext& context, const CGRect& rect, CGFloat corner,
                 const std::vector<CGGradientStop>& stops, bool horizontal) {
    CGPath shape;
    shape.addRoundedRect(rect, corner);
    fillGradient(context, shape, stops, {rect.minX(), rect.minY()},
                 horizontal ? CGPoint{rect.maxX(), rect.minY()} : CGPoint{rect.minX(), rect.maxY()});
}

// Chrome-like horizontal shading for round bodies lit from the left.
std::vector<CGGradientStop> cylinder(const UIColor& colour) {
    // The stops are meant for a gradient running left to right. On a body 34 wide the brightest
    // stop, 0.32, sits about 11 units from the left. The last stop is lighter than the one at 0.9,
    // which gives a faint reflected rim on the shadow side.
    return {{shade(colour, -0.55), 0},   {shade(colour, 0.15), 0.22},
            {shade(colour, 0.6), 0.32},  {colour, 0.55},
            {shade(colour, -0.45), 0.9}, {shade(colour, -0.2), 1}};
}

// Leatherette covering: dark, with a fine pebbled grain.
void drawTolex(CGContext& context, const CGRect& rect, CGFloat corner) {
    fillRounded(context, rect, corner, {{UIColor::hex(0x2A2A2C), 0}, {UIColor::hex(0x121213), 1}}, false);
    CGPath shape;
    shape.addRoundedRect(rect, corner);
    context.saveGState();
    context.clip(shape);
    // A fixed seed makes the grain identical on every redraw, and unsigned arithmetic lets the
    // products wrap without undefined behaviour.
    unsigned seed = 12345;
    // One grain per 6 square units keeps the density equal on all sizes: a 172 by 66 cabinet gets
    // 11352 / 6 = 1892 grains.
    for (int grain = 0; grain < int(rect.size.width * rect.size.height / 6); ++grain) {
        seed = seed * 1103515245u + 12345u;
        // The shift drops the low bits, which repeat quickly in a generator of this kind. The
        // remainder gives a fraction from 0 to 0.999, so a grain starts inside the rectangle, and
        // the clip trims one that spills over the far edge.
        const CGFloat x = rect.minX() + (seed >> 16) % 1000 / 1000.0 * rect.size.width;
        seed = seed * 1103515245u + 12345u;
        const CGFloat y = rect.minY() + (seed >> 16) % 1000 / 1000.0 * rect.size.height;
        context.setFillColor(UIColor::white((seed >> 8) % 2 ? 1 : 0, 0.06));
        context.fill(CGRect{{x, y}, {0.8, 0.8}});
    }
    context.restoreGState();
}

void drawCornerGuards(CGContext& context, const CGRect& rect) {
    // The exact comparisons below work because the corner coordinates come from the same minX and
    // minY calls they are compared with.
    for (const CGPoint corner : {CGPoint{rect.minX(), rect.minY()}, CGPoint{rect.maxX(), rect.minY()},
                                 CGPoint{rect.minX(), rect.maxY()}, CGPoint{rect.maxX(), rect.maxY()}}) {
        const CGFloat s = 9;
        // Each guard overhangs both of its edges by 1 unit so that it seems to wrap the corner.
        // With s = 9, a left edge at 74 gives 73 to 82 and a right edge at 246 gives 238 to 247.
        const CGRect guard{{corner.x == rect.minX() ? corner.x - 1 : corner.x - s + 1,
                            corner.y == rect.minY() ? corner.y - 1 : corner.y - s + 1},
                           {s, s}};
        fillRounded(context, guard, 2.5, {{UIColor::hex(0xE4E6EA), 0}, {UIColor::hex(0x6C7078), 1}}, false);
        drawScrew(context, {guard.midX(), guard.midY()}, 1.4);
    }
}

// One ring of a microphone's shock mount seen from slightly above, with its elastic cords: the
// back half (drawn before the body) or the front half (after it).
void drawMountRing(CGContext& context, CGPoint centre, bool front) {
    context.saveGState();
    context.translateBy(centre.x, centre.y);
    // Squashing the circle turns the radius of 28 into an ellipse about 6 units high either side
    // of the centre. The translation has to come first, or the centre's own y would be squashed
    // too.
    context.scaleBy(1, 0.22);
    CGPath ring;
    // With y growing downwards, angles 0 to pi trace the lower half, which is nearer the viewer,
    // and pi to 2 pi the upper half.
    ring.addArc({0, 0}, 28, front ? 0 : M_PI, front ? M_PI : 2 * M_PI, true);
    context.setStrokeColor(UIColor::hex(0x1A1B1D));
    context.setLineWidth(3);
    context.addPath(ring);
    context.strokePath();
    context.setStrokeColor(UIColor::white(1, 0.18));
    context.setLineWidth(1);
    context.addPath(ring);
    context.strokePath();
    context.restoreGState();
    // The cords belong to the front pass, because the body is painted between the two passes and
    // would cover them. They use plain card coordinates, as the squash has been undone by now.
    if (!front)
        return;
    // Elastic cords from the ring to the body.
    context.setStrokeColor(UIColor::hex(0xD9C07A, 0.9));
    context.setLineWidth(0.9);
    // The inner ends lie 17 units from the centre, which is half the width of the microphone body,
    // so the cords meet its sides. Change both together.
    for (const CGFloat side : {-1.0, 1.0}) {
        CGPath cord;
        cord.moveTo({centre.x + side * 27, centre.y});
        cord.addLineTo({centre.x + side * 17, centre.y - 5});
        cord.moveTo({centre.x + side * 27, centre.y});
        cord.addLineTo({centre.x + side * 17, centre.y + 5});
        context.addPath(cord);
        context.strokePath();
    }
}

} // namespace

// The picture is built from back to front, so the order of calls decides what covers what:
// preamplifier, stand, back ring halves, yoke, body, collar, head, then the front ring halves.
void drawVoiceMicrophone(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0x3DDC84), kCardDeskY);
    // The green preamplifier the microphone stands behind.
    const CGRect pre{{46, 116}, {228, 34}};
    drawRackUnit(context, pre, UIColor::hex(0x4C9A62), UIColor::hex(0x1E4E2E), false);
    const UIColor ink = UIColor::hex(0xEAF7EE, 0.85);
    // The scale takes the same centre and radius as the knob. Its ticks begin at 1.22 times the
    // radius, outside the cap.
    drawKnobScale(context, {76, 133}, 9, 11, ink);
    drawKnob(context, {76, 133}, 9, Knobs::coloured(UIColor::hex(0xC62A1E)), 0.6);
    // A segment lights when its start lies below the level, so 0.62 lights 10 of the 16 segments
    // and 0.55 in the next meter lights 9.
    drawLadderMeter(context, CGRect{{200, 124}, {56, 6}}, 16, 0.62, false);
    drawLadderMeter(context, CGRect{{200, 133}, {56, 6}}, 16, 0.55, false);
    drawLamp(context, {104, 128}, 2.2, UIColor::hex(0xFF3B30), true);
    drawCaption(context, "+48V", 104, 134, 4, ink);
    drawToggle(context, {122, 133}, 5, true);
    drawCaption(context, "HPF", 122, 140, 3.8, ink);

    // Stand and shock mount.
    const CGFloat x = 160;
    fillRounded(context, CGRect{{x - 2.5, 96}, {5, 24}}, 1, cylinder(UIColor::hex(0x6A6E74)), true);
    // Shock mount: two rings joined by a yoke; their back halves pass behind the body.
    const CGFloat ringYs[] = {68, 98};
    for (const CGFloat y : ringYs)
        drawMountRing(context, {x, y}, false);
    // The yoke bars are centred 28 units out, the ring radius, and run from the upper ring to the
    // lower one, so they join the rings at their side ends.
    for (const CGFloat side : {-1.0, 1.0}) {
        fillRounded(context, CGRect{{x + side * 28 - 1.5, ringYs[0]}, {3, ringYs[1] - ringYs[0]}}, 1,
                    cylinder(UIColor::hex(0x2A2B2E)), true);
    }
    // Body, chrome collar and the mesh capsule head.
    const CGRect body{{x - 17, 62}, {34, 44}};
    fillRounded(context, body, 5, cylinder(UIColor::hex(0x9C8A62)), true);
    context.setFillColor(UIColor::hex(0x3DDC84));
    context.fillEllipse(CGRect{{x - 2.5, 74}, {5, 5}});
    // The collar spans y 56 to 64 and hides the top of the body, which starts at 62. The head,
    // painted later, reaches down to 58 and covers the collar's upper edge, so no gap shows.
    fillRounded(context, CGRect{{x - 19, 56}, {38, 8}}, 2, cylinder(UIColor::hex(0xD6DAE0)), true);
    const CGRect head{{x - 21, 16}, {42, 42}};
    CGPath capsule;
    capsule.addRoundedRect(head, 19);
    context.saveGState();
    context.clip(capsule);
    // Both end points share one y, so the shading varies across the head only. The clip set above
    // gives it the capsule outline and also trims the mesh.
    context.drawLinearGradient(cylinder(UIColor::hex(0xB9BEC6)), {head.minX(), 0}, {head.maxX(), 0});
    // The wire mesh.
    for (CGFloat gx = head.minX(); gx < head.maxX(); gx += 1.6) {
        context.setFillColor(UIColor::white(0, 0.22));
        context.fill(CGRect{{gx, head.minY()}, {0.6, head.size.height}});
    }
    for (CGFloat gy = head.minY(); gy < head.maxY(); gy += 1.6) {
        context.setFillColor(UIColor::white(0, 0.16));
        context.fill(CGRect{{head.minX(), gy}, {head.size.width, 0.6}});
    }
    context.setFillColor(UIColor::white(0, 0.25));
    context.fill(CGRect{{head.minX(), head.midY() - 1}, {head.size.width, 2}});
    context.restoreGState();
    drawGlassSheen(context, head.insetBy(4, 2), 16);
    // Painted after the body and head, these halves pass in front and close the rings begun by the
    // back halves.
    for (const CGFloat y : ringYs)
        drawMountRing(context, {x, y}, true);
    drawContactShadow(context, CGRect{{x - 14, 118}, {28, 2}});
}

// The cabinet is finished before the head is started. The head's bottom edge at 84 leaves a 2 unit
// gap above the cabinet's top at 86.
void drawAmplifierStack(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0xE53935), kCardDeskY);
    // Cabinet with two speakers behind the cloth.
    const CGRect cabinet{{74, 86}, {172, 66}};
    drawContactShadow(context, cabinet);
    drawTolex(context, cabinet, 3);
    // The cloth comes out 156 by 52, spanning y 93 to 145. Cones of radius 25 centred at 119 reach
    // from 94 to 144, so they just fit.
    const CGRect cloth = cabinet.insetBy(8, 7);
    drawSpeakerCone(context, {cloth.midX() - 40, cloth.midY()}, 25, UIColor::hex(0x3A3A3A));
    drawSpeakerCone(context, {cloth.midX() + 40, cloth.midY()}, 25, UIColor::hex(0x3A3A3A));
    // The cloth has an alpha of 0.72, so the cones painted before it show through dimly. Swapping
    // the order would put them in front of the cloth.
    drawGrille(context, cloth, 2, UIColor::hex(0x34302C, 0.72));
    // Piping round the cloth.
    CGPath piping;
    piping.addRoundedRect(cloth, 2);
    context.setStrokeColor(UIColor::hex(0xD8C88E, 0.8));
    context.setLineWidth(1);
    context.addPath(piping);
    context.strokePath();
    drawCornerGuards(context, cabinet);
    // Amplifier head with its gold control strip.
    const CGRect head{{70, 46}, {180, 38}};
    drawTolex(context, head, 3);
    fillRounded(context, CGRect{{head.midX() - 22, head.minY() - 6}, {44, 7}}, 3,
                {{UIColor::hex(0x3A3A3C), 0}, {UIColor::hex(0x0E0E0E), 1}}, false);
    const CGRect strip{{head.minX() + 8, head.minY() + 8}, {head.size.width - 16, 22}};
    drawFaceplate(context, strip, UIColor::hex(0xE0C47A), UIColor::hex(0x9A7C36), 2);
    drawBrushing(context, strip, 0.08);
    const UIColor ink = UIColor::hex(0x2A1E0A, 0.85);
    static const char* names[] = {"GAIN", "BASS", "MID", "TREBLE", "PRESENCE", "MASTER"};
    for (int i = 0; i < 6; ++i) {
        // The knobs stand 19 units apart from x 112 to 207, between the toggle at 90 and the lamp
        // at 228. The loop bound must match the number of names.
        const CGPoint centre{strip.minX() + 34 + i * 19, strip.midY() - 2};
        drawKnob(context, centre, 5.5, Knobs::black(), 0.4 + 0.1 * (i % 3));
        drawCaption(context, names[i], centre.x, strip.maxY() - 6, 3.2, ink);
    }
    drawLamp(context, {strip.maxX() - 14, strip.midY() - 2}, 3.4, UIColor::hex(0xFF2A1E), true);
    drawToggle(context, {strip.minX() + 12, strip.midY()}, 4.5, true);
    drawCornerGuards(context, head);
}

void drawStudioMonitors(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0xFF5FA2), kCardDeskY);
    // The cabinets span 44 to 136 and 184 to 276, evenly about x 160. Their contents are placed
    // from the cabinet, not mirrored, so the lamp is at the upper right on both.
    for (const CGFloat left : {44.0, 184.0}) {
        const CGRect cabinet{{left, 34}, {92, 118}};
        drawContactShadow(context, cabinet);
        fillRounded(context, cabinet, 7,
                    {{UIColor::hex(0x3A3C42), 0}, {UIColor::hex(0x1C1D21), 0.5}, {UIColor::hex(0x0D0D0F), 1}},
                    false);
        // Satin front baffle with a soft light from the upper left.
        CGPath baffle;
        baffle.addRoundedRect(cabinet.insetBy(4, 4), 5);
        context.saveGState();
        context.clip(baffle);
        context.drawRadialGradient({{UIColor::hex(0x34363C), 0}, {UIColor::hex(0x141518), 1}},
                                   {cabinet.minX() + 20, cabinet.minY() + 10}, 130);
        context.restoreGState();
        const CGFloat x = cabinet.midX();
        // Tweeter in a shallow waveguide, then the woofer.
        context.saveGState();
        // The last stop repeats the colour before it with zero alpha, so the waveguide fades into
        // the baffle without a clip or a hard edge.
        context.drawRadialGradient(
            {{UIColor::hex(0x050505), 0}, {UIColor::hex(0x2A2C30), 0.85}, {UIColor::hex(0x2A2C30, 0), 1}},
            {x, 56}, 17);
        context.restoreGState();
        drawSpeakerCone(context, {x, 56}, 10, UIColor::hex(0xC8CCD2));
        // The woofer covers y 71 to 135. It is painted after the waveguide, which reaches down to
        // 73, and ends above the port at 140.
        drawSpeakerCone(context, {x, 103}, 32, UIColor::hex(0xF0A030));
        // Bass port and power lamp.
        CGPath port;
        port.addRoundedRect(CGRect{{x - 18, 140}, {36, 5}}, 2.5);
        context.setFillColor(UIColor::hex(0x050505));
        context.addPath(port);
        context.fillPath();
        drawLamp(context, {cabinet.maxX() - 12, 42}, 1.8, UIColor::hex(0x4DA3FF), true);
    }
}

} // namespace Artwork
