// Pictures of the microphone catalogue: one microphone (or tone curve) on a lit studio desk.

#include "Artwork/MicPictures.h"

#include "Artwork/StudioKit.h"
#include "UIKit/Drawing/CGPath.h"

#include <cmath>
#include <numbers>

namespace Artwork {

using namespace UIKit;

namespace {

// The desk surface, in picture units. Stands, several shadows and the backdrop follow it, but the
// microphone bodies have literal heights and would not move with it.
constexpr CGFloat deskY = 160;

// Chooses the drawing function in drawMic. The values condenser and bottle share one function, and
// `none` still draws something: an outline struck through.
enum class Body {
    condenser,
    bottle,
    pencil,
    ribbonPill,
    ribbonBox,
    ribbonStick,
    ball,
    lollipop,
    broadcast,
    shotgun,
    lavalier,
    megaphone,
    toneCurve,
    none
};

// One row of the catalogue, filled in positional order. The last two fields have defaults, so just
// the tone-curve rows need to give them, and drawToneCurve alone reads them. That function and
// drawNoMic ignore `metal`, yet their rows must still supply it because it comes before `accent`.
struct MicLook {
    const char* name;
    Body body;
    UIColor metal;  // the body's finish
    UIColor accent; // the glow behind it, grille tint or badge
    int tone = 0;   // tone curves: +1/−1 lift or cut, at the lows (bass) or highs
    bool highs = false;
};

// Shading that makes a flat shape look round: a dark left edge, a highlight at about a third, the
// plain colour past the middle, then shadow with a slightly lighter rim. It is meant to run across
// a body, so callers pass the left and right edges as the end points.
std::vector<CGGradientStop> cylinder(const UIColor& colour) {
    return {{shade(colour, -0.55), 0},   {shade(colour, 0.15), 0.22},
            {shade(colour, 0.6), 0.32},  {colour, 0.55},
            {shade(colour, -0.45), 0.9}, {shade(colour, -0.2), 1}};
}

// Both gradient points share the same y, so the shading runs straight across whatever the height
// of the body. On a stand post from x 97 to 103 the highlight falls at 97 + 0.32 * 6 = 98.92.
void fillBody(CGContext& context, const CGRect& rect, CGFloat corner, const UIColor& colour) {
    CGPath shape;
    shape.addRoundedRect(rect, corner);
    fillGradient(context, shape, cylinder(colour), {rect.minX(), rect.minY()}, {rect.maxX(), rect.minY()});
}

// A wire mesh over `shape`, filled in `colour`.
void drawMesh(CGContext& context, const CGPath& shape, const CGRect& bounds, const UIColor& colour,
              CGFloat pitch) {
    // The clip has to be undone at the end, or everything drawn after the grille would be cut to
    // its shape.
    context.saveGState();
    context.clip(shape);
    context.drawLinearGradient(cylinder(colour), {bounds.minX(), 0}, {bounds.maxX(), 0});
    context.setFillColor(UIColor::white(0, 0.22));
    // The strips cover the whole bounding rectangle and rely on the clip for the outline. `pitch`
    // must be above zero, since both loops advance by it and would otherwise never end.
    for (CGFloat x = bounds.minX(); x < bounds.maxX(); x += pitch)
        context.fill(CGRect{{x, bounds.minY()}, {pitch * 0.4, bounds.size.height}});
    context.setFillColor(UIColor::white(0, 0.16));
    for (CGFloat y = bounds.minY(); y < bounds.maxY(); y += pitch)
        context.fill(CGRect{{bounds.minX(), y}, {bounds.size.width, pitch * 0.4}});
    context.restoreGState();
}

// The post runs from `top` down to the desk. Callers draw it first and choose a `top` slightly
// above the lower end of the body or yoke that follows, so the joint is hidden. For the condenser
// the post starts at 140 and the body ends at 142.
void drawStand(CGContext& context, CGFloat x, CGFloat top) {
    fillBody(context, CGRect{{x - 3, top}, {6, deskY - top}}, 1.5, UIColor::hex(0x5A5E64));
    fillBody(context, CGRect{{x - 26, deskY - 6}, {52, 7}}, 3, UIColor::hex(0x3A3D42));
    drawContactShadow(context, CGRect{{x - 26, deskY - 1}, {52, 2}});
}

void drawCondenser(CGContext& context, const MicLook& look, bool tall) {
    const CGFloat x = 100;
    drawStand(context, x, 140);
    // Everything above hangs from this value, while the lower end stays at 142. The tall body is
    // 72 high with its head from 6 to 64; the short one is 50 high with its head from 28 to 86.
    const CGFloat bodyTop = tall ? 70 : 92;
    fillBody(context, CGRect{{x - 22, bodyTop}, {44, 142 - bodyTop}}, 8, look.metal);
    context.setFillColor(look.accent);
    context.fillEllipse(CGRect{{x - 3, bodyTop + 14}, {6, 6}});
    fillBody(context, CGRect{{x - 24, bodyTop - 8}, {48, 10}}, 3, shade(look.metal, 0.35));
    // The head ends 6 above the body's top and the collar starts 8 above it, so the two overlap by
    // 2 units and no backdrop shows between them.
    const CGRect head{{x - 27, bodyTop - 64}, {54, 58}};
    CGPath capsule;
    capsule.addRoundedRect(head, 25);
    drawMesh(context, capsule, head, shade(look.accent, 0.25), 2.2);
    context.setFillColor(UIColor::white(0, 0.3));
    // The band needs no clip: with a corner of 25 on a height of 58, the sides of the head are
    // still straight at its middle.
    context.fill(CGRect{{head.minX(), head.midY() - 1.5}, {head.size.width, 3}});
    drawGlassSheen(context, head.insetBy(6, 3), 20);
}

void drawPencil(CGContext& context, const MicLook& look) {
    const CGFloat x = 100;
    drawStand(context, x, 140);
    fillBody(context, CGRect{{x - 9, 48}, {18, 96}}, 4, look.metal);
    // The grille ends at 52 and the body begins at 48, so the mesh, drawn later, covers the body's
    // rounded top.
    const CGRect head{{x - 9, 22}, {18, 30}};
    CGPath grille;
    grille.addRoundedRect(head, 4);
    drawMesh(context, grille, head, shade(look.metal, -0.1), 1.6);
    context.setFillColor(look.accent);
    context.fill(CGRect{{x - 9, 60}, {18, 3}});
}

void drawRibbonPill(CGContext& context, const MicLook& look) {
    const CGFloat x = 100;
    drawStand(context, x, 132);
    // The yoke the pill hangs in.
    fillBody(context, CGRect{{x - 42, 74}, {6, 62}}, 3, UIColor::hex(0x2A2C30));
    fillBody(context, CGRect{{x + 36, 74}, {6, 62}}, 3, UIColor::hex(0x2A2C30));
    fillBody(context, CGRect{{x - 42, 130}, {84, 6}}, 3, UIColor::hex(0x2A2C30));
    const CGRect pill{{x - 34, 22}, {68, 112}};
    CGPath shape;
    // The corner is half the width of 68, which turns both ends into half circles.
    shape.addRoundedRect(pill, 34);
    fillGradient(context, shape, cylinder(look.metal), {pill.minX(), 0}, {pill.maxX(), 0});
    // The clip trims the slots near the rounded ends. At y = 32 the pill reaches about 24 units
    // either side of its centre, but a slot reaches 26.
    context.saveGState();
    context.clip(shape);
    for (CGFloat y = pill.minY() + 10; y < pill.maxY() - 8; y += 6) {
        context.setFillColor(UIColor::white(0, 0.55));
        context.fill(CGRect{{pill.minX() + 8, y}, {pill.size.width - 16, 2.6}});
    }
    context.restoreGState();
    context.setFillColor(look.accent);
    context.fill(CGRect{{x - 14, pill.midY() - 5}, {28, 10}});
}

void drawRibbonBox(CGContext& context, const MicLook& look) {
    const CGFloat x = 100;
    drawStand(context, x, 128);
    const CGRect box{{x - 36, 30}, {72, 100}};
    fillBody(context, box, 10, look.metal);
    context.setFillColor(UIColor::white(0, 0.5));
    // Slots start at 74, 81 and so on up to 123. The last ends at 126, which leaves the same
    // margin of 10 on the right as on the left.
    for (CGFloat gx = box.minX() + 10; gx < box.maxX() - 8; gx += 7)
        context.fill(CGRect{{gx, box.minY() + 12}, {3, box.size.height - 40}});
    context.setFillColor(look.accent);
    context.fill(CGRect{{box.minX() + 10, box.maxY() - 22}, {box.size.width - 20, 10}});
}

void drawRibbonStick(CGContext& context, const MicLook& look) {
    const CGFloat x = 100;
    drawStand(context, x, 140);
    fillBody(context, CGRect{{x - 13, 86}, {26, 58}}, 5, look.metal);
    const CGRect head{{x - 24, 20}, {48, 70}};
    CGPath shape;
    shape.addEllipse(head);
    drawMesh(context, shape, head, shade(look.accent, 0.1), 2.4);
    // Drawn after the mesh so that it lies across the widest part of the head, standing out 2
    // units on each side.
    fillBody(context, CGRect{{x - 26, 50}, {52, 8}}, 3, shade(look.metal, 0.3));
}

void drawBall(CGContext& context, const MicLook& look) {
    // A hand-held dynamic on a clip: a tapering handle under a ball grille.
    const CGFloat x = 100;
    drawStand(context, x, 132);
    CGPath handle;
    handle.moveTo({x - 15, 64});
    handle.addLineTo({x + 15, 64});
    handle.addLineTo({x + 8, 140});
    handle.addLineTo({x - 8, 140});
    handle.closeSubpath();
    // The handle tapers from 30 to 16 units, a shape fillBody cannot make, so the gradient is
    // applied directly across the wide end.
    fillGradient(context, handle, cylinder(look.metal), {x - 15, 0}, {x + 15, 0});
    const CGRect ball{{x - 26, 14}, {52, 54}};
    CGPath shape;
    shape.addEllipse(ball);
    drawMesh(context, shape, ball, UIColor::hex(0xB9BEC6), 2.0);
    // This collar covers the place where the ball, ending at 68, overlaps the handle, starting at
    // 64.
    fillBody(context, CGRect{{x - 17, 62}, {34, 6}}, 2, shade(look.accent, 0.2));
}

void drawLollipop(CGContext& context, const MicLook& look) {
    // A 1930s dynamic: a round head in a ring on a thin stem.
    const CGFloat x = 100;
    drawStand(context, x, 96);
    const CGRect ring{{x - 44, 14}, {88, 88}};
    CGPath outer;
    outer.addEllipse(ring);
    fillGradient(context, outer, cylinder(look.metal), {ring.minX(), 0}, {ring.maxX(), 0});
    // The inset leaves a metal rim 10 units wide visible around the mesh, which is why the outer
    // disc must be painted first.
    const CGRect head = ring.insetBy(10, 10);
    CGPath inner;
    inner.addEllipse(head);
    drawMesh(context, inner, head, shade(look.accent, -0.2), 2.6);
    context.setFillColor(look.accent);
    context.fillEllipse(CGRect{{x - 6, ring.midY() - 6}, {12, 12}});
}

void drawBroadcast(CGContext& context, const MicLook& look) {
    const CGFloat x = 100;
    drawStand(context, x, 120);
    // The yoke and the long body lying across it, foam at the front.
    fillBody(context, CGRect{{x - 6, 92}, {12, 32}}, 3, UIColor::hex(0x2A2C30));
    const CGRect body{{x - 70, 58}, {124, 40}};
    fillBody(context, body, 12, look.metal);
    context.setFillColor(look.accent);
    context.fill(CGRect{{body.minX() + 30, body.midY() - 2}, {30, 4}});
    // The foam starts 12 units before the body ends, so it hides the rounded front of the body.
    const CGRect foam{{body.maxX() - 12, 50}, {52, 56}};
    CGPath shape;
    shape.addRoundedRect(foam, 24);
    context.saveGState();
    context.clip(shape);
    context.drawLinearGradient({{UIColor::hex(0x3A3B3F), 0}, {UIColor::hex(0x141416), 1}}, {0, foam.minY()},
                               {0, foam.maxY()});
    // A fixed seed gives the same speckles on every drawing, so the picture does not change from
    // one run to the next. Unsigned arithmetic wraps on overflow, which the generator depends on;
    // a signed type would make it undefined.
    unsigned seed = 97;
    for (int i = 0; i < 260; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Takes the higher bits, as the low bits of such a generator repeat quickly, and turns
        // them into a fraction from 0 to 0.99. A remainder of 50 gives 142 + 0.5 * 52 = 168.
        const CGFloat px = foam.minX() + (seed >> 16) % 100 / 100.0 * foam.size.width;
        // A fresh step for y: reusing the value would give both coordinates the same fraction and
        // line the specks up on a diagonal.
        seed = seed * 1103515245u + 12345u;
        const CGFloat py = foam.minY() + (seed >> 16) % 100 / 100.0 * foam.size.height;
        context.setFillColor(UIColor::white(1, 0.06));
        context.fillEllipse(CGRect{{px, py}, {1.6, 1.6}});
    }
    context.restoreGState();
}

void drawShotgun(CGContext& context, const MicLook& look) {
    // A long interference tube lying on a pistol grip.
    fillBody(context, CGRect{{88, 96}, {18, 60}}, 4, UIColor::hex(0x24262A));
    drawContactShadow(context, CGRect{{80, 158}, {36, 2}});
    const CGRect tube{{20, 70}, {164, 22}};
    fillBody(context, tube, 10, look.metal);
    context.setFillColor(UIColor::white(0, 0.55));
    // Seven slots, from x 34 to 118, so the perforated part stays at one end and the accent ring
    // at x 150 stands clear of it.
    for (CGFloat sx = tube.minX() + 14; sx < tube.minX() + 110; sx += 14)
        context.fill(CGRect{{sx, tube.minY() + 5}, {7, 4}});
    context.setFillColor(look.accent);
    context.fill(CGRect{{tube.maxX() - 34, tube.minY()}, {3, tube.size.height}});
    context.setFillColor(UIColor::white(0, 0.3));
    context.fillEllipse(CGRect{{tube.minX() - 2, tube.minY() + 2}, {8, 18}});
}

void drawLavalier(CGContext& context, const MicLook& look) {
    // A tiny capsule on a clip with its cable curling down to the desk.
    CGPath cable;
    // The cable goes first so that the capsule, which reaches down to 98, hides its upper end at
    // 96. Its far end stops 2 units above the desk line.
    cable.moveTo({100, 96});
    cable.addCurveTo({150, deskY - 2}, {92, 140}, {170, 120});
    context.addPath(cable);
    context.setStrokeColor(shade(look.metal, -0.3));
    context.setLineWidth(3);
    context.strokePath();
    fillBody(context, CGRect{{70, 60}, {60, 24}}, 5, UIColor::hex(0x30333A)); // the clip
    fillBody(context, CGRect{{88, 40}, {24, 58}}, 9, look.metal);
    const CGRect grille{{88, 34}, {24, 22}};
    CGPath cap;
    cap.addRoundedRect(grille, 9);
    drawMesh(context, cap, grille, shade(look.metal, 0.2), 1.5);
    context.setFillColor(look.accent);
    context.fill(CGRect{{88, 70}, {24, 3}});
}

void drawMegaphone(CGContext& context, const MicLook& look) {
    CGPath cone;
    cone.moveTo({40, 70});
    cone.addLineTo({150, 30});
    cone.addLineTo({150, 130});
    cone.addLineTo({40, 92});
    cone.closeSubpath();
    // The horn lies on its side, so its shading runs from top to bottom, with the plain metal
    // colour at y = 80.
    fillGradient(context, cone,
                 {{shade(look.metal, 0.4), 0}, {look.metal, 0.5}, {shade(look.metal, -0.4), 1}}, {0, 30},
                 {0, 130});
    // The ellipse is centred on x = 152, close to the cone's open edge at 150, so it covers that
    // edge and reads as the mouth.
    const CGRect bell{{138, 30}, {28, 100}};
    CGPath mouth;
    mouth.addEllipse(bell);
    fillGradient(context, mouth, {{UIColor::hex(0x202226), 0}, {UIColor::hex(0x55585E), 1}}, {bell.minX(), 0},
                 {bell.maxX(), 0});
    fillBody(context, CGRect{{26, 66}, {20, 30}}, 5, UIColor::hex(0x2A2C30));
    fillBody(context, CGRect{{70, 88}, {14, 50}}, 4, UIColor::hex(0x2A2C30)); // the handle
    drawContactShadow(context, CGRect{{30, deskY - 1}, {130, 2}});
    context.setStrokeColor(look.accent);
    context.setLineWidth(4);
    for (int wave = 0; wave < 3; ++wave) {
        CGPath arc;
        // The arcs share a centre at the mouth's right-hand end and have radii 12, 19 and 26. The
        // angles span about 34 degrees either side of the horizontal, so the sound spreads to the
        // right.
        arc.addArc({166, 80}, CGFloat(12 + 7 * wave), -0.6, 0.6, false);
        context.addPath(arc);
        context.strokePath();
    }
}

// A response curve on a small screen: flat with a lift or cut at the lows or the highs.
void drawToneCurve(CGContext& context, const MicLook& look) {
    const CGRect screen{{22, 30}, {156, 110}};
    drawInset(context, screen, 10, UIColor::hex(0x0C1016));
    context.setFillColor(UIColor::white(1, 0.06));
    for (int line = 1; line < 4; ++line)
        context.fill(CGRect{{screen.minX() + 6, screen.minY() + screen.size.height * line / 4},
                            {screen.size.width - 12, 1}});
    CGPath curve;
    const CGFloat mid = screen.midY();
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 100.0;
        // The bell curve peaks at 1 here and has fallen to about 0.37 at 0.14 to either side. At
        // the opposite end of the screen it is practically zero, so that part of the line stays
        // flat.
        const double centre = look.highs ? 0.78 : 0.22;
        const double bump = std::exp(-std::pow((t - centre) / 0.14, 2));
        // Subtracting lifts the line for a positive tone, as y grows downwards. With the middle at
        // 85, a tone of 1 peaks at 85 - 36 = 49 and a tone of -1 dips to 121.
        const CGPoint p{screen.minX() + 8 + t * (screen.size.width - 16), mid - look.tone * 36 * bump};
        if (i == 0)
            curve.moveTo(p);
        else
            curve.addLineTo(p);
    }
    context.addPath(curve);
    context.setStrokeColor(look.accent);
    context.setLineWidth(4);
    context.setLineCap(CGLineCap::round);
    context.strokePath();
    // An arrow at the changed end pointing the way of the change.
    const CGFloat ax = look.highs ? screen.maxX() - 34 : screen.minX() + 34;
    // The tip lies 12 units beyond the curve's peak: 37 for a lift, 133 for a cut. Multiplying the
    // base offset by the tone as well flips the triangle. A tone of 0 would flatten it to nothing,
    // so rows must use 1 or -1.
    const CGFloat tip = mid - look.tone * 48;
    CGPath arrow;
    arrow.moveTo({ax, tip});
    arrow.addLineTo({ax - 8, tip + look.tone * 10});
    arrow.addLineTo({ax + 8, tip + look.tone * 10});
    arrow.closeSubpath();
    context.addPath(arrow);
    context.setFillColor(UIColor::white(1, 0.9));
    context.fillPath();
}

// A microphone outline struck through: no microphone colouring.
void drawNoMic(CGContext& context, const MicLook& look) {
    context.setStrokeColor(UIColor::white(1, 0.75));
    context.setLineWidth(6);
    CGPath outline;
    outline.addRoundedRect(CGRect{{78, 28}, {44, 74}}, 22);
    context.addPath(outline);
    context.strokePath();
    CGPath cradle;
    cradle.addArc({100, 84}, 36, 0, std::numbers::pi, false);
    // The stem starts at y = 120, the lowest point of a circle of radius 36 around y = 84. The
    // moves keep stem and foot as separate strokes within one path.
    cradle.moveTo({100, 120});
    cradle.addLineTo({100, 140});
    cradle.moveTo({80, 140});
    cradle.addLineTo({120, 140});
    context.addPath(cradle);
    // Set after the closed outline, which has no ends to round, and kept for the slash below.
    context.setLineCap(CGLineCap::round);
    context.strokePath();
    CGPath slash;
    slash.moveTo({54, 30});
    slash.addLineTo({146, 142});
    context.addPath(slash);
    context.setStrokeColor(look.accent);
    context.setLineWidth(8);
    context.strokePath();
}

// The backdrop goes first because the microphone is painted over it. The switch covers all the
// Body values and has no default, so a new one without a case would show an empty desk.
void drawMic(CGContext& context, const MicLook& look) {
    drawBackdrop(context, kMicPictureSize, look.accent, deskY);
    switch (look.body) {
    case Body::condenser:
        return drawCondenser(context, look, false);
    case Body::bottle:
        return drawCondenser(context, look, true);
    case Body::pencil:
        return drawPencil(context, look);
    case Body::ribbonPill:
        return drawRibbonPill(context, look);
    case Body::ribbonBox:
        return drawRibbonBox(context, look);
    case Body::ribbonStick:
        return drawRibbonStick(context, look);
    case Body::ball:
        return drawBall(context, look);
    case Body::lollipop:
        return drawLollipop(context, look);
    case Body::broadcast:
        return drawBroadcast(context, look);
    case Body::shotgun:
        return drawShotgun(context, look);
    case Body::lavalier:
        return drawLavalier(context, look);
    case Body::megaphone:
        return drawMegaphone(context, look);
    case Body::toneCurve:
        return drawToneCurve(context, look);
    case Body::none:
        return drawNoMic(context, look);
    }
}

// The row order sets the order of the finished list. The table is built on first use and kept, and
// the names are string literals, so copies of a row can hold on to the pointer.
const std::vector<MicLook>& looks() {
    static const std::vector<MicLook> all = {
        {"mic_nomic", Body::none, UIColor::hex(0x9AA0A8), UIColor::hex(0xFF453A)},
        {"mic_more_bass", Body::toneCurve, UIColor::hex(0x9AA0A8), UIColor::hex(0x30D158), 1, false},
        {"mic_less_bass", Body::toneCurve, UIColor::hex(0x9AA0A8), UIColor::hex(0xFF9F0A), -1, false},
        {"mic_more_highs", Body::toneCurve, UIColor::hex(0x9AA0A8), UIColor::hex(0x64D2FF), 1, true},
        {"mic_less_highs", Body::toneCurve, UIColor::hex(0x9AA0A8), UIColor::hex(0xBF5AF2), -1, true},
        {"mic_studioga", Body::lollipop, UIColor::hex(0xB8BCC4), UIColor::hex(0xC9A227)},
        {"mic_rca", Body::ribbonPill, UIColor::hex(0xC8CCD2), UIColor::hex(0x8E2A2A)},
        {"mic_u47", Body::bottle, UIColor::hex(0xB9A27A), UIColor::hex(0xD8C08A)},
        {"mic_amprite_s80", Body::ribbonBox, UIColor::hex(0x8C9096), UIColor::hex(0xE0A030)},
        {"mic_ntg3", Body::shotgun, UIColor::hex(0x3A3C40), UIColor::hex(0xD84A3A)},
        {"mic_7b", Body::broadcast, UIColor::hex(0x2E3034), UIColor::hex(0x7A8CFF)},
        {"mic_sm58", Body::ball, UIColor::hex(0x34363A), UIColor::hex(0x4AA3FF)},
        {"mic_sankencos11d", Body::lavalier, UIColor::hex(0x2A2C30), UIColor::hex(0x50C878)},
        {"mic_smartlavplus", Body::lavalier, UIColor::hex(0xE8E8EA), UIColor::hex(0xFF6B6B)},
        {"mic_at8024_new", Body::shotgun, UIColor::hex(0xA8ACB2), UIColor::hex(0x3A7BD5)},
        {"mic_lavalier", Body::lavalier, UIColor::hex(0xB0B4BA), UIColor::hex(0xF4C430)},
        {"mic_megaphone", Body::megaphone, UIColor::hex(0xE8E4DA), UIColor::hex(0xFF3B30)},
        {"mic_neuman_km", Body::pencil, UIColor::hex(0xC0C4CA), UIColor::hex(0x5AC8FA)},
        {"mic_fathead_silver", Body::ribbonStick, UIColor::hex(0xC4C8CE), UIColor::hex(0x9EA6B0)},
        {"mic_akg_c414", Body::condenser, UIColor::hex(0x2C2E32), UIColor::hex(0xC9A227)},
        {"mic_akg", Body::condenser, UIColor::hex(0xB08D57), UIColor::hex(0xE6C27A)},
        {"mic_neuman_u87", Body::condenser, UIColor::hex(0xA9ADB3), UIColor::hex(0x8FA8C8)},
        {"mic_fathead_gold", Body::ribbonStick, UIColor::hex(0xC9A45A), UIColor::hex(0xE8C46A)},
        {"mic_studiogb", Body::bottle, UIColor::hex(0x4A5A52), UIColor::hex(0xB7C9A8)},
        {"mic_studioblue", Body::ribbonStick, UIColor::hex(0x2F5DA8), UIColor::hex(0x4C8DFF)},
        {"mic_countrymanb6", Body::lavalier, UIColor::hex(0xC8B08A), UIColor::hex(0x7AD3C0)},
        {"mic_mkh416", Body::shotgun, UIColor::hex(0x55585E), UIColor::hex(0x9AE66E)},
    };
    return all;
}

} // namespace

// Makes two neighbouring entries per row, the full picture and then its "_small" twin, so 27 rows
// give 54 pictures. The list is built once and callers share the reference.
const std::vector<Picture>& micPictures() {
    static const std::vector<Picture> pictures = [] {
        std::vector<Picture> list;
        for (const MicLook& look : looks()) {
            // The lambda takes its own copy of the row, so drawing does not depend on the loop's
            // reference.
            list.push_back(
                {look.name, kMicPictureSize, [look](CGContext& context) { drawMic(context, look); }});
            // Derived from the widths alone, so the two sizes must have the same proportions;
            // otherwise the small picture would be cut off or leave a strip bare.
            const CGFloat scale = kSmallMicPictureSize.width / kMicPictureSize.width;
            // The scaling must be applied before drawMic, which then works in full-size
            // coordinates, so one set of drawing functions serves both sizes.
            list.push_back(
                {std::string(look.name) + "_small", kSmallMicPictureSize, [look, scale](CGContext& context) {
                     context.scaleBy(scale, scale);
                     drawMic(context, look);
                 }});
        }
        return list;
    }();
    return pictures;
}

} // namespace Artwork
