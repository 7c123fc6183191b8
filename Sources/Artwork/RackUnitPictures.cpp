// Card pictures of rack-mounted processors.

#include "Artwork/CardDrawings.h"

#include "Artwork/CardPictures.h"
#include "Artwork/StudioKit.h"
#include "UIKit/Drawing/CGPath.h"

#include <cmath>

namespace Artwork {

using namespace UIKit;

// Layers are painted back to front: backdrop, panel, then the controls on it. Positions are fixed
// points on a card of kCardPictureSize, so a caller that wants another size or place must
// transform the context, as the onboarding's miniature cards do.
void drawMasteringConsole(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0x327BF6), kCardDeskY);
    const CGRect face{{30, 74}, {260, 76}};
    drawRackUnit(context, face, UIColor::hex(0x34373D), UIColor::hex(0x16171A));
    const UIColor ink = UIColor::hex(0xD8DEE8, 0.85);
    // Source selection: two rows of lit push buttons.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            const CGRect button{{44.0 + column * 19, 90.0 + row * 24}, {13, 9}};
            // One button is lit in each row, the second above and the fourth below.
            const bool lit = (row == 0 && column == 1) || (row == 1 && column == 3);
            drawPushButton(context, button, UIColor::hex(0x4DA3FF), lit);
        }
    }
    drawCaption(context, "SOURCE", 72, 83, 4.2, ink);
    drawCaption(context, "MONITOR", 72, 107, 4.2, ink);
    // The big stepped level control, centre stage.
    const CGPoint big{160, 111};
    drawKnobScale(context, big, 21, 23, ink);
    drawKnob(context, big, 21, Knobs::aluminium(), 0.62);
    drawCaption(context, "LEVEL", 160, 138, 4.6, ink);
    // Stereo meters and trims on the right.
    drawLadderMeter(context, CGRect{{205, 86}, {6, 52}}, 14, 0.72, true);
    drawLadderMeter(context, CGRect{{214, 86}, {6, 52}}, 14, 0.64, true);
    for (int knob = 0; knob < 3; ++knob) {
        // Fills a grid two wide from the top left: knobs 0 and 1 at (240, 97) and (262, 97), knob
        // 2 at (240, 123).
        const CGPoint centre{240.0 + (knob % 2) * 22, 97.0 + (knob / 2) * 26 + (knob == 2 ? 0 : 0)};
        drawKnobScale(context, centre, 7, 11, ink);
        drawKnob(context, centre, 7, Knobs::black(), 0.3 + knob * 0.2);
    }
    // The lamp takes the grid's fourth place, which three knobs leave free.
    drawLamp(context, {262, 123}, 2.6, UIColor::hex(0x4DA3FF), true);
    drawLegend(context, "TRANSFER", CGRect{{226, 134}, {56, 8}}, 4.4, ink, true);
    // A polished trim along the foot of the panel.
    context.setFillColor(UIColor::hex(0xAEB4BC, 0.5));
    context.fill(CGRect{{30, 146}, {260, 1}});
}

void drawValveChannel(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0x2FB4F0), kCardDeskY);
    const CGRect face{{30, 62}, {260, 88}};
    drawRackUnit(context, face, UIColor::hex(0xD9DDE2), UIColor::hex(0x8E949C));
    // Brushing goes on before the controls so that the grain lies on the panel beneath them.
    drawBrushing(context, face, 0.08);
    const UIColor ink = UIColor::hex(0x20242A, 0.85);
    // Window onto the valves, left.
    const CGRect window{{40, 74}, {40, 48}};
    drawInset(context, window, 3, UIColor::hex(0x120C08));
    drawValve(context, CGRect{{45, 78}, {13, 42}}, 0.95);
    drawValve(context, CGRect{{62, 78}, {13, 42}}, 0.8);
    // The sheen follows the valves so that they appear behind the glass.
    drawGlassSheen(context, window, 3);
    drawCaption(context, "CLASS A", 60, 126, 4.5, ink);
    // Large blue meter.
    drawVUMeter(context, CGRect{{90, 72}, {76, 52}}, UIColor::hex(0x5CC8FF), 0.58);
    drawCaption(context, "GAIN REDUCTION", 128, 127, 4.2, ink);
    // Controls: two rows of metal knobs with scales.
    static const char* names[] = {"INPUT", "THRESH", "RATIO", "OUTPUT", "LOW", "MID", "HIGH", "AIR"};
    for (int i = 0; i < 8; ++i) {
        // i % 4 picks the column and i / 4, in whole numbers, the row, so the first four names
        // label the top row. Knob 6, HIGH, lands at (236, 118) with a setting of 0.25 + 0.48 =
        // 0.73.
        const CGPoint centre{184.0 + (i % 4) * 26, 86.0 + (i / 4) * 32};
        drawKnobScale(context, centre, 8, 11, ink);
        drawKnob(context, centre, 8, Knobs::aluminium(), 0.25 + 0.08 * i);
        drawCaption(context, names[i], centre.x, centre.y + 11, 3.8, ink);
    }
    drawLamp(context, {176, 140}, 2.4, UIColor::hex(0x3FB8FF), true);
    drawToggle(context, {50, 140}, 6, true);
    drawToggle(context, {70, 140}, 6, false);
}

void drawValveSaturator(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0xFF7A22), kCardDeskY);
    const CGRect face{{30, 70}, {260, 80}};
    drawRackUnit(context, face, UIColor::hex(0xC4512A), UIColor::hex(0x7A2A14));
    const UIColor ink = UIColor::hex(0xFFE9D6, 0.9);
    // Centre window with three bright valves.
    const CGRect window{{112, 78}, {96, 58}};
    drawInset(context, window, 4, UIColor::hex(0x0E0804));
    for (int valve = 0; valve < 3; ++valve) {
        // Valves 22 wide stand every 27 points, from x 122 to 198, which leaves 10 points free at
        // each side of the window.
        drawValve(context, CGRect{{122.0 + valve * 27, 82}, {22, 52}}, 1.0 - valve * 0.12);
    }
    drawGlassSheen(context, window, 4);
    // Chicken-head controls either side.
    static const char* left[] = {"DRIVE", "BIAS"};
    static const char* right[] = {"MODE", "OUTPUT"};
    for (int i = 0; i < 2; ++i) {
        // The two pairs mirror each other about the panel's centre at x 160: 58 matches 262 and 88
        // matches 232. The label arrays run left to right in both pairs, so DRIVE and OUTPUT are
        // the outer knobs.
        const CGPoint l{58.0 + i * 30, 104};
        drawKnobScale(context, l, 10, 9, ink);
        drawKnob(context, l, 10, Knobs::chickenHead(UIColor::hex(0x1E1E20)), 0.35 + 0.3 * i);
        drawCaption(context, left[i], l.x, 120, 4.4, ink);
        const CGPoint r{232.0 + i * 30, 104};
        drawKnobScale(context, r, 10, 9, ink);
        drawKnob(context, r, 10, Knobs::chickenHead(UIColor::hex(0x1E1E20)), 0.55 + 0.15 * i);
        drawCaption(context, right[i], r.x, 120, 4.4, ink);
    }
    // Lamp and switch reuse the outer knobs' x, 58 and 262, to line up beneath them.
    drawLamp(context, {58, 138}, 2.4, UIColor::hex(0xFFB347), true);
    drawToggle(context, {262, 138}, 5.5, true);
    drawLegend(context, "SATURATION", CGRect{{112, 139}, {96, 9}}, 5, ink, true);
}

void drawSteppedEqualiser(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0x2BB5A8), kCardDeskY);
    const CGRect face{{30, 60}, {260, 90}};
    drawRackUnit(context, face, UIColor::hex(0xC3C6CA), UIColor::hex(0x84888E));
    drawBrushing(context, face, 0.05);
    const UIColor ink = UIColor::hex(0x1E2226, 0.85);
    // Two identical channels of five stepped bands.
    static const char* bands[] = {"LOW", "LO-MID", "MID", "HI-MID", "HIGH"};
    for (int channel = 0; channel < 2; ++channel) {
        const CGFloat y = 80.0 + channel * 40;
        for (int band = 0; band < 5; ++band) {
            const CGPoint centre{60.0 + band * 40, y};
            drawKnobScale(context, centre, 9.5, 21, ink);
            // The remainder shifts the second channel's settings along by one band: the first
            // reads 0.35, 0.45, 0.55, 0.65, 0.35 and the second 0.45, 0.55, 0.65, 0.35, 0.45.
            drawKnob(context, centre, 9.5, Knobs::black(), 0.35 + 0.1 * ((band + channel) % 4));
            // One row of names, at y 91 between the channels' centre lines at 80 and 120, serves
            // both.
            if (channel == 0)
                drawCaption(context, bands[band], centre.x, 91, 3.8, ink);
        }
        drawPushButton(context, CGRect{{254, y - 10}, {22, 8}}, UIColor::hex(0xFF8A1E), channel == 0);
        drawPushButton(context, CGRect{{254, y + 2}, {22, 8}}, UIColor::hex(0xFF8A1E), false);
    }
    drawCaption(context, "IN", 265, 134, 4, ink);
    // Thin orange rule between channels.
    context.setFillColor(UIColor::hex(0xE07A1E, 0.8));
    // Stops at x 244, 10 points before the push buttons that begin at 254.
    context.fill(CGRect{{40, 99}, {204, 1}});
}

void drawHallReverb(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0x9B5CF6), kCardDeskY);
    const CGRect face{{30, 78}, {260, 72}};
    drawRackUnit(context, face, UIColor::hex(0x2A2536), UIColor::hex(0x121018));
    const UIColor ink = UIColor::hex(0xE6DCFF, 0.85);
    // Display showing a decaying reflection pattern.
    const CGRect display{{44, 88}, {112, 42}};
    drawInset(context, display, 3, UIColor::hex(0x120A22));
    context.saveGState();
    // Keeps the glow and the bars 3 points inside the display's edge. The last bar runs from x
    // 151.3 to 153.3 and is trimmed at 153.
    context.clip(display.insetBy(3, 3));
    context.drawRadialGradient({{UIColor::hex(0x8E5BFF, 0.35), 0}, {UIColor::hex(0x8E5BFF, 0), 1}},
                               {display.midX(), display.maxY()}, display.size.width * 0.7);
    for (int bar = 0; bar < 34; ++bar) {
        // An exponential fall, to about 0.37 after 11 bars, with a ripple between 0.65 and 1 that
        // makes neighbours uneven. Bar 0 gets 0.65, so 19.5 points; bar 1 is the tallest at about
        // 27.3.
        const double decay = std::exp(-bar / 11.0) * (0.65 + 0.35 * std::fabs(std::sin(bar * 1.7)));
        const CGFloat height = 30 * decay;
        context.setFillColor(
            UIColor::interpolate(UIColor::hex(0xD6B8FF), UIColor::hex(0x7A3CFF), bar / 34.0));
        context.fill(CGRect{{display.minX() + 5 + bar * 3.1, display.maxY() - 4 - height}, {2, height}});
    }
    context.restoreGState();
    drawGlassSheen(context, display, 3);
    // Written after the bars because bar 1 reaches up to y 98.7, just inside this box, which ends
    // at 99. Coming after the restore also frees it from the clip.
    drawLegend(context, "HALL  4.8 s", CGRect{{display.minX() + 4, display.minY() + 3}, {50, 8}}, 4.6,
               UIColor::hex(0xE9DDFF), true);
    // Two large controls and a row of lit program buttons.
    static const char* names[] = {"DECAY", "MIX"};
    for (int i = 0; i < 2; ++i) {
        const CGPoint centre{186.0 + i * 38, 104};
        drawKnobScale(context, centre, 12, 13, ink);
        drawKnob(context, centre, 12, Knobs::black(), 0.45 + 0.25 * i);
        drawCaption(context, names[i], centre.x, 121, 4.4, ink);
    }
    for (int i = 0; i < 4; ++i) {
        drawPushButton(context, CGRect{{172.0 + i * 14, 134}, {10, 6}}, UIColor::hex(0xB07CFF), i == 2);
    }
    drawLamp(context, {266, 96}, 2.4, UIColor::hex(0xB07CFF), true);
    drawLamp(context, {266, 110}, 2.4, UIColor::hex(0xB07CFF), false);
    drawCaption(context, "SPACE", 266, 120, 4, ink);
}

void drawValveEqualiser(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0xD0486E), kCardDeskY);
    const CGRect face{{30, 60}, {260, 90}};
    drawRackUnit(context, face, UIColor::hex(0x5A88B0), UIColor::hex(0x2E5273));
    const UIColor ink = UIColor::hex(0xF2F4F7, 0.9);
    // Boost/attenuate pairs with cream skirted knobs.
    static const char* top[] = {"LF BOOST", "LF CUT", "HF BOOST", "WIDTH"};
    // Both arrays are read by column, so entry i of one stands above entry i of the other: LF
    // BOOST over LF FREQ, LF CUT over HF FREQ.
    static const char* bottom[] = {"LF FREQ", "HF FREQ", "HF CUT", "RANGE"};
    for (int i = 0; i < 4; ++i) {
        const CGPoint upper{62.0 + i * 46, 86};
        drawKnobScale(context, upper, 11, 11, ink);
        drawKnob(context, upper, 11, Knobs::cream(), 0.3 + 0.12 * i);
        drawCaption(context, top[i], upper.x, 100, 4.2, ink);
        const CGPoint lower{62.0 + i * 46, 124};
        drawKnobScale(context, lower, 9, 11, ink);
        // Upper settings rise from 0.3 to 0.66 and lower ones fall from 0.6 to 0.3 across the four
        // columns.
        drawKnob(context, lower, 9, Knobs::cream(), 0.6 - 0.1 * i);
        drawCaption(context, bottom[i], lower.x, 136, 4.2, ink);
    }
    // Jewel pilot lamp and power switch.
    drawLamp(context, {262, 88}, 5, UIColor::hex(0xFF3B2F), true);
    // Lamp, switch and caption share x 262, clear of the last knob column at 200.
    drawToggle(context, {262, 122}, 7, true);
    drawCaption(context, "ON", 262, 133, 4.2, ink);
    // The title strip ends at y 72, above the upper knobs, whose centres are at 86.
    drawLegend(context, "VALVE EQUALISER", CGRect{{40, 64}, {240, 8}}, 4.6, ink, true);
}

} // namespace Artwork
