// Card pictures of instruments: drum machine, synthesiser, effect pedal and turntable.

#include "Artwork/CardDrawings.h"

#include "Artwork/CardPictures.h"
#include "Artwork/StudioKit.h"
#include "UIKit/Drawing/CGPath.h"

#include <cmath>

namespace Artwork {

using namespace UIKit;

namespace {

// A rubber pad, lit from inside when `glow` is not clear.
void drawPad(CGContext& context, const CGRect& rect, const UIColor& glow) {
    CGPath pad;
    pad.addRoundedRect(rect, 3);
    // Alpha alone decides: a clear colour means an unlit pad with a grey body, and the colour's
    // other components are then unused.
    const bool lit = glow.alpha() > 0;
    if (lit) {
        context.saveGState();
        // The radius is the pad's full width, twice the distance from its centre to its side, so
        // the light spills past the edges. It is painted before the pad, which covers the middle
        // and leaves a halo. Neighbours drawn earlier get tinted by it, while those drawn later
        // cover it.
        context.drawRadialGradient({{glow.withAlphaComponent(0.45), 0}, {glow.withAlphaComponent(0), 1}},
                                   {rect.midX(), rect.midY()}, rect.size.width);
        context.restoreGState();
    }
    const UIColor body = lit ? glow : UIColor::hex(0x5A5C60);
    // Lighter at the top and darker at the bottom than the body colour, which makes the pad look
    // raised under light from above.
    fillGradient(context, pad, {{shade(body, 0.35), 0}, {body, 0.4}, {shade(body, -0.35), 1}},
                 {0, rect.minY()}, {0, rect.maxY()});
    context.setStrokeColor(UIColor::white(0, 0.6));
    context.setLineWidth(0.8);
    context.addPath(pad);
    context.strokePath();
}

} // namespace

void drawDrumMachine(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0xFFC21C), kCardDeskY);
    // Ends at 48 + 104 = 152, the desk line, so the machine stands on the desk and does not float.
    const CGRect body{{36, 48}, {248, 104}};
    drawContactShadow(context, body);
    drawChassisTop(context, body, 8, UIColor::hex(0x3A3C40));
    drawFaceplate(context, body, UIColor::hex(0xB8BBC0), UIColor::hex(0x7D8188), 6);
    const UIColor ink = UIColor::hex(0x1E2024, 0.85);
    // Screen, data wheel and buttons on the left.
    const CGRect screen{{48, 58}, {88, 30}};
    drawInset(context, screen, 2, UIColor::hex(0x9FD86A));
    context.saveGState();
    // Inset by two so that the glow leaves the dark frame of the screen free. The clip is lifted
    // again before the text and step marks.
    context.clip(screen.insetBy(2, 2));
    context.drawRadialGradient({{UIColor::hex(0xC8F08A), 0}, {UIColor::hex(0x7BB84A), 1}},
                               {screen.midX(), screen.midY()}, screen.size.width * 0.6);
    context.restoreGState();
    drawLegend(context, "SEQ 01  92 BPM", CGRect{{screen.minX() + 4, screen.minY() + 4}, {80, 8}}, 5.4,
               UIColor::hex(0x1C3010), true);
    for (int step = 0; step < 16; ++step) {
        context.setFillColor(UIColor::hex(0x1C3010, step % 4 == 0 ? 0.9 : 0.45));
        // Steps 0, 4, 8 and 12 mark the beats and are taller and darker. All marks hang from y 78,
        // so the beats reach down to 84 and the others to 81.5. The last one ends at x 129.2,
        // inside the screen's right edge at 136.
        context.fill(
            CGRect{{screen.minX() + 6 + step * 4.8, screen.maxY() - 10}, {3.2, step % 4 == 0 ? 6.0 : 3.5}});
    }
    drawKnob(context, {70, 112}, 13, Knobs::black(), 0.55);
    drawCaption(context, "DATA", 70, 128, 4.2, ink);
    for (int i = 0; i < 4; ++i) {
        // Remainder and integer quotient turn the index into column and row: button 3 lands at x
        // 116, y 116. The first button alone gets the true flag.
        drawPushButton(context, CGRect{{96.0 + (i % 2) * 20, 100.0 + (i / 2) * 16}, {15, 9}},
                       UIColor::hex(0xFF5A1E), i == 0);
    }
    drawCaption(context, "REC  PLAY", 113, 134, 4, ink);
    // Four by four pads, a few of them lit.
    const bool lit[16] = {true,  false, false, true,  false, true,  false, false,
                          false, false, true,  false, true,  false, false, false};
    for (int i = 0; i < 16; ++i) {
        // The grid steps by 32 and 22 for pads of 28 by 19, leaving gaps of 4 and 3. The last pad
        // ends at {274, 141}, within the body.
        const CGRect pad{{150.0 + (i % 4) * 32, 56.0 + (i / 4) * 22}, {28, 19}};
        drawPad(context, pad,
                lit[i] ? UIColor::hex(i % 3 == 0 ? 0xFF5A1E : 0xFFB020) : UIColor::clearColor());
    }
}

void drawSynthesiser(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0x00D1C1), kCardDeskY);
    const CGRect body{{26, 52}, {268, 100}};
    drawContactShadow(context, body);
    // Wooden cheeks.
    for (const CGFloat x : {26.0, 282.0}) {
        CGPath cheek;
        cheek.addRoundedRect(CGRect{{x, 44}, {12, 108}}, 3);
        // The gradient runs sideways across each cheek, so its points depend on x; fixed points
        // would shade one cheek correctly and the other in a single colour.
        fillGradient(
            context, cheek,
            {{UIColor::hex(0x8A5230), 0}, {UIColor::hex(0xC07A48), 0.4}, {UIColor::hex(0x5A3018), 1}}, {x, 0},
            {x + 12, 0});
        // Wood grain.
        for (int line = 0; line < 5; ++line) {
            context.setFillColor(UIColor::hex(0x3A1E0C, 0.25));
            // Five hairlines at 2 to 10 units from the cheek's left edge, kept two units away from
            // its top and bottom.
            context.fill(CGRect{{x + 2.0 + line * 2, 46}, {0.5, 104}});
        }
    }
    // The sloped control panel.
    const CGRect panel{{38, 52}, {244, 54}};
    drawFaceplate(context, panel, UIColor::hex(0x2C2E33), UIColor::hex(0x16171A), 1);
    const UIColor ink = UIColor::hex(0xE4F7F5, 0.85);
    static const char* sections[] = {"OSC", "FILTER", "ENV", "LFO"};
    static const unsigned caps[] = {0xF2F2F2, 0xFF8A1E, 0x00D1C1, 0xF7C948};
    for (int section = 0; section < 4; ++section) {
        // The sections start at 46, 106, 166 and 226. Captions and cap colours are taken by the
        // same index, so a fifth section needs an entry in both arrays as well as a narrower
        // pitch.
        const CGFloat left = 46.0 + section * 60;
        drawCaption(context, sections[section], left + 26, 55, 4.4, ink);
        for (int knob = 0; knob < 6; ++knob) {
            // Two rows of three: knob 4 sits in the middle of the lower row, at left + 27 and y
            // 90.
            const CGPoint centre{left + 10 + (knob % 3) * 17, 72.0 + (knob / 3) * 18};
            drawKnobScale(context, centre, 5.5, 9, ink.withAlphaComponent(0.5));
            // Varies the positions without random numbers. In the first section the remainder
            // alternates between 0 and 3, giving 0.2 and 0.59; the largest value in the panel is
            // 0.85.
            drawKnob(context, centre, 5.5, Knobs::coloured(UIColor::hex(caps[section])),
                     0.2 + 0.13 * ((knob * 3 + section) % 6));
        }
        // The dividers fall between sections. A fourth would land at 226 + 56 = 282, on the edge
        // of the panel.
        if (section < 3) {
            context.setFillColor(UIColor::white(1, 0.12));
            context.fill(CGRect{{left + 56, 58}, {0.7, 44}});
        }
    }
    // Pitch and modulation wheels, then the keys.
    const CGRect base{{38, 106}, {244, 46}};
    drawFaceplate(context, base, UIColor::hex(0x202226), UIColor::hex(0x0E0F11), 1);
    for (int wheel = 0; wheel < 2; ++wheel) {
        CGPath slot;
        const CGRect rect{{44.0 + wheel * 12, 112}, {8, 34}};
        slot.addRoundedRect(rect, 2);
        // Dark, light and dark again from top to bottom reads as a cylinder seen from the front,
        // which suits a wheel turning up and down.
        fillGradient(
            context, slot,
            {{UIColor::hex(0x050505), 0}, {UIColor::hex(0x4A4C50), 0.5}, {UIColor::hex(0x050505), 1}},
            {0, rect.minY()}, {0, rect.maxY()});
    }
    // Begins to the right of the second wheel, which ends at x 64, and stops at 278, four units
    // short of the panel's edge.
    drawKeyboard(context, CGRect{{72, 110}, {206, 40}}, 22);
}

void drawDistortionPedal(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0x8FA8C8), kCardDeskY);
    // Patch cables running out of both sides.
    context.setLineCap(CGLineCap::round);
    // Drawn before the enclosure, so that the inner ends of cables and plugs disappear beneath it.
    for (const CGFloat side : {-1.0, 1.0}) {
        CGPath cable;
        cable.moveTo({160 + side * 52, 78});
        // The first point is the end of the curve and the other two are its controls. The second
        // control lies below the end point, so the cable sags and then lifts as it leaves towards
        // the side.
        cable.addCurveTo({160 + side * 150, 132}, {160 + side * 90, 70}, {160 + side * 120, 150});
        context.setStrokeColor(UIColor::hex(0x111111));
        context.setLineWidth(4);
        context.addPath(cable);
        context.strokePath();
        context.setFillColor(UIColor::hex(0xC0C4CA));
        // The plugs span 100 to 110 and 210 to 220, mirrored about x 160. The enclosure reaches
        // from 106 to 214, so six units of each stay visible.
        context.fill(CGRect{{side < 0 ? 100.0 : 210.0, 72}, {10, 10}});
    }
    // Line caps are context state and would otherwise carry over to the strokes that follow.
    context.setLineCap(CGLineCap::butt);
    const CGRect body{{106, 30}, {108, 122}};
    drawContactShadow(context, body);
    CGPath enclosure;
    enclosure.addRoundedRect(body, 8);
    // Runs from corner to corner, so the light seems to fall from the upper left.
    fillGradient(context, enclosure, {{UIColor::hex(0x2A2C30), 0}, {UIColor::hex(0x0E0E10), 1}},
                 {body.minX(), body.minY()}, {body.maxX(), body.maxY()});
    drawBrushing(context, body.insetBy(3, 3), 0.05);
    // A jagged bolt across the face, in hot steel colours.
    CGPath bolt;
    // The outline goes down the left side and back up the right. The two level steps at y 102 and
    // 92 form the jag, and the gradient covers the same height, 64 to 134.
    bolt.moveTo({176, 64});
    bolt.addLineTo({142, 102});
    bolt.addLineTo({160, 102});
    bolt.addLineTo({140, 134});
    bolt.addLineTo({182, 92});
    bolt.addLineTo({164, 92});
    bolt.addLineTo({184, 64});
    bolt.closeSubpath();
    fillGradient(context, bolt,
                 {{UIColor::hex(0xFFE2A0), 0}, {UIColor::hex(0xFF5A1E), 0.5}, {UIColor::hex(0xB01010), 1}},
                 {0, 64}, {0, 134});
    context.setStrokeColor(UIColor::white(0, 0.6));
    context.setLineWidth(0.8);
    context.addPath(bolt);
    context.strokePath();
    context.setStrokeColor(UIColor::white(1, 0.25));
    context.setLineWidth(1);
    // The enclosure's path is used again after the brushing and the bolt, so its light edge lies
    // on top of both.
    context.addPath(enclosure);
    context.strokePath();
    const UIColor ink = UIColor::hex(0xE8ECF2, 0.85);
    static const char* names[] = {"LEVEL", "TONE", "GAIN"};
    for (int i = 0; i < 3; ++i) {
        const CGPoint centre{130.0 + i * 30, 46};
        // The knobs turn further from left to right: 0.55, 0.7 and 0.85.
        drawKnob(context, centre, 8, Knobs::coloured(UIColor::hex(0x1A1A1A)), 0.55 + 0.15 * i);
        drawCaption(context, names[i], centre.x, 56, 4, ink);
    }
    drawLamp(context, {194, 122}, 2.6, UIColor::hex(0xFF2A1E), true);
    // Footswitch.
    const CGPoint foot{160, 134};
    context.setFillColor(UIColor::hex(0x050505));
    // A black disc of radius 10 under a metal cap of radius 8 leaves a dark collar two units wide.
    context.fillEllipse(CGRect{{foot.x - 10, foot.y - 10}, {20, 20}});
    drawKnob(context, foot, 8, Knobs::aluminium(), 0.5);
}

void drawTurntable(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0xC2185B), kCardDeskY);
    // The plinth, seen from above at a low angle.
    CGPath plinth;
    // The back edge is 204 wide and the front edge 264, which gives the impression of depth. The
    // front face drawn below continues from y 140 down to the desk line at 152.
    plinth.moveTo({28, 140});
    plinth.addLineTo({58, 64});
    plinth.addLineTo({262, 64});
    plinth.addLineTo({292, 140});
    plinth.closeSubpath();
    drawContactShadow(context, CGRect{{28, 140}, {264, 12}});
    fillGradient(context, plinth, {{UIColor::hex(0x2C2D32), 0}, {UIColor::hex(0x18191C), 1}}, {0, 64},
                 {0, 140});
    CGPath front;
    front.addRect(CGRect{{28, 140}, {264, 12}});
    fillGradient(context, front, {{UIColor::hex(0x101012), 0}, {UIColor::hex(0x050505), 1}}, {0, 140},
                 {0, 152});
    context.setFillColor(UIColor::hex(0xC2185B, 0.8));
    // A one-unit strip of the backdrop's colour along the front edge, as if the plinth caught the
    // room's light.
    context.fill(CGRect{{28, 140}, {264, 1}});
    // Platter and record.
    const CGPoint centre{146, 100};
    context.setFillColor(UIColor::hex(0x9AA0A8));
    // The platter is four units wider than the record on each side and shares its upper edge at y
    // 70, but reaches down to 134 instead of 128. The part left showing at the front looks like
    // the platter's thickness.
    context.fillEllipse(CGRect{{centre.x - 84, centre.y - 30}, {168, 64}});
    context.setFillColor(UIColor::hex(0x0A0A0B));
    context.fillEllipse(CGRect{{centre.x - 80, centre.y - 30}, {160, 58}});
    context.setLineWidth(0.4);
    // Steps of 2.2 from 24 give 25 rings, the last at 76.8, so the grooves stay between the label
    // and the record's edge at 80.
    for (CGFloat r = 24; r < 78; r += 2.2) {
        CGPath groove;
        // The height is 0.36 of the radius on either side of y 99, nearly the flattening of the
        // record itself (29 to 80), so the grooves lie in the same plane.
        groove.addEllipse(CGRect{{centre.x - r, centre.y - 1 - r * 0.36}, {r * 2, r * 0.72}});
        // The sine makes neighbouring rings shimmer. Opacity stays between 0.02 and 0.08 and so
        // never drops below zero.
        context.setStrokeColor(UIColor::white(1, 0.05 + 0.03 * std::sin(r)));
        context.addPath(groove);
        context.strokePath();
    }
    // Light catching the vinyl.
    CGPath vinyl;
    // The same ellipse as the record. The highlight's circle would reach up to y 44, far above the
    // record's edge at 70, and the clip cuts it off there.
    vinyl.addEllipse(CGRect{{centre.x - 80, centre.y - 30}, {160, 58}});
    context.saveGState();
    context.clip(vinyl);
    context.drawRadialGradient({{UIColor::hex(0xFF6FA8, 0.25), 0}, {UIColor::hex(0xFF6FA8, 0), 1}},
                               {centre.x + 40, centre.y - 16}, 40);
    context.restoreGState();
    context.setFillColor(UIColor::hex(0x8E1E9E));
    // Centred on y 99 like the record and the grooves, which is why the offset is 8.5 for a height
    // of 15.
    context.fillEllipse(CGRect{{centre.x - 20, centre.y - 8.5}, {40, 15}});
    context.setFillColor(UIColor::hex(0xE0E0E0));
    context.fillEllipse(CGRect{{centre.x - 2, centre.y - 2}, {4, 3}});
    // Tonearm from its pivot at the back right.
    const CGPoint pivot{246, 76};
    context.setFillColor(UIColor::hex(0x6A6E74));
    context.fillEllipse(CGRect{{pivot.x - 11, pivot.y - 6}, {22, 12}});
    context.setFillColor(UIColor::hex(0xC8CCD2));
    context.fillEllipse(CGRect{{pivot.x - 6, pivot.y - 5}, {12, 8}});
    context.setLineCap(CGLineCap::round);
    CGPath arm;
    // The arm bends once at {236, 110} before it reaches the head.
    arm.moveTo(pivot);
    arm.addLineTo({236, 110});
    arm.addLineTo({206, 120});
    context.setStrokeColor(UIColor::hex(0x25262A));
    context.setLineWidth(3.6);
    context.addPath(arm);
    context.strokePath();
    context.setStrokeColor(UIColor::hex(0xDDE1E6));
    context.setLineWidth(2.2);
    // The same path is stroked twice, 3.6 wide in dark and then 2.2 in light, which leaves a 0.7
    // outline on both sides. In the other order the dark stroke would hide the light one.
    context.addPath(arm);
    context.strokePath();
    context.setLineCap(CGLineCap::butt);
    context.setFillColor(UIColor::hex(0x151515));
    // The head is painted last, over the round end of the arm at {206, 120}.
    context.fill(CGRect{{198, 116}, {12, 7}});
    // Pitch fader and start button.
    drawFader(context, {274, 86}, 40, 0.5, UIColor::hex(0xC8CCD2));
    drawPushButton(context, CGRect{{46, 124}, {20, 10}}, UIColor::hex(0xFF4D8D), true);
}

} // namespace Artwork
