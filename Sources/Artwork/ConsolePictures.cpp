// Card pictures of mixing-console sections.

#include "Artwork/CardDrawings.h"

#include "Artwork/CardPictures.h"
#include "Artwork/StudioKit.h"
#include "UIKit/Drawing/CGPath.h"

#include <cmath>

namespace Artwork {

using namespace UIKit;

// Painted from back to front: backdrop, shadow, meter bridge, then the channel strips, whose lower
// edge at 56 + 96 = 152 rests on the desk line.
void drawConsoleStrips(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0xF2B84B), kCardDeskY);
    // Meter bridge.
    const CGRect bridge{{40, 14}, {240, 40}};
    drawContactShadow(context, CGRect{{40, 150}, {240, 2}});
    drawFaceplate(context, bridge, UIColor::hex(0x6E7A76), UIColor::hex(0x3E4844), 3);
    for (int meter = 0; meter < 3; ++meter) {
        // The meters start at x 56, 128 and 200, and their readings rise from 0.45 through 0.55 to
        // 0.65 so that the needles differ.
        drawVUMeter(context, CGRect{{56.0 + meter * 72, 19}, {62, 31}}, UIColor::hex(0xFFE7B0),
                    0.45 + 0.1 * meter);
    }
    // Six channel modules side by side.
    const UIColor ink = UIColor::hex(0xF4F1E8, 0.85);
    static const char* rows[] = {"GAIN", "TREBLE", "BASS", "PAN"};
    for (int channel = 0; channel < 6; ++channel) {
        // The pitch is 40 and the width 39, which leaves a one-unit gap between modules. The last
        // strip runs from 240 to 279, just within the bridge above.
        const CGRect strip{{40.0 + channel * 40, 56}, {39, 96}};
        drawFaceplate(context, strip, UIColor::hex(0x8C9994), UIColor::hex(0x56625D), 2);
        for (int row = 0; row < 4; ++row) {
            const CGPoint centre{strip.midX(), 66.0 + row * 15};
            const KnobLook look =
                row == 0 ? Knobs::coloured(UIColor::hex(0xB8341E)) : Knobs::coloured(UIColor::hex(0x3A2A22));
            // The remainder spreads the settings over 0.3 to 0.7 without random numbers, so the
            // picture is the same each time. Channel 1, row 2 gives 0.6; channel 5 repeats channel
            // 0.
            drawKnob(context, centre, 4.8, look, 0.3 + 0.1 * ((channel + row) % 5));
            // Captions appear on the first strip only; at this size they would clutter the others.
            if (channel == 0)
                drawCaption(context, rows[row], centre.x, centre.y + 5, 2.8, ink);
        }
        // True for channels 1 and 4.
        drawPushButton(context, CGRect{{strip.midX() - 6, 120}, {12, 5}}, UIColor::hex(0xF7C948),
                       channel % 3 == 1);
        drawFader(context, {strip.midX(), 129}, 18, 0.4 + 0.1 * (channel % 4), UIColor::hex(0xE8E2D0));
        drawScrew(context, {strip.minX() + 4, strip.minY() + 4}, 1.5);
        drawScrew(context, {strip.maxX() - 4, strip.maxY() - 4}, 1.5);
    }
}

void drawGraphicEqualiser(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0xFF4D6D), kCardDeskY);
    const CGRect face{{30, 62}, {260, 88}};
    drawRackUnit(context, face, UIColor::hex(0x2A2C31), UIColor::hex(0x111215));
    const UIColor ink = UIColor::hex(0xE8EAEE, 0.8);
    // Fifteen bands whose caps run through the colours of a spectrum.
    const int bands = 15;
    static const char* frequencies[] = {"25", "", "63",   "", "160",  "", "400", "",
                                        "1K", "", "2.5K", "", "6.3K", "", "16K"};
    for (int band = 0; band < bands; ++band) {
        // Runs from 0 at the first band to 1 at the last; band 7 gives 0.5. Without the cast the
        // integer division would give 0 for the first fourteen bands.
        const double t = double(band) / (bands - 1);
        // A sine that weakens towards the right. The swing is at most 0.32, so caps stay between
        // 0.18 and 0.82; the first sits near 0.62 and the last near 0.35.
        const double curve = 0.5 + 0.32 * std::sin(t * M_PI * 1.6 + 0.4) * (1 - 0.4 * t);
        // Three cosines a third of a turn apart give the hue. Going through 0.8 of a turn ends in
        // violet instead of returning to the red of the first cap.
        const CGFloat hueRed = 0.5 + 0.5 * std::cos(2 * M_PI * (t * 0.8));
        const CGFloat hueGreen = 0.5 + 0.5 * std::cos(2 * M_PI * (t * 0.8 - 1.0 / 3));
        const CGFloat hueBlue = 0.5 + 0.5 * std::cos(2 * M_PI * (t * 0.8 - 2.0 / 3));
        const CGFloat x = 52 + band * 14.5;
        drawFader(context, {x, 76}, 52, curve, UIColor{hueRed, hueGreen, hueBlue, 1});
        // Every second entry is an empty string, since labels under all bands would collide at a
        // spacing of 14.5. The table needs one entry per band.
        drawCaption(context, frequencies[band], x, 134, 3.6, ink);
    }
    drawLadderMeter(context, CGRect{{262, 74}, {6, 56}}, 12, 0.7, true);
    drawLadderMeter(context, CGRect{{271, 74}, {6, 56}}, 12, 0.6, true);
    // The three legends are centred at y 75, 102 and 128, level with the top, middle and bottom of
    // the 52-unit fader travel that starts at 76.
    drawLegend(context, "+12", CGRect{{30, 72}, {14, 6}}, 3.6, ink);
    drawLegend(context, "0", CGRect{{30, 99}, {14, 6}}, 3.6, ink);
    drawLegend(context, "-12", CGRect{{30, 125}, {14, 6}}, 3.6, ink);
    drawLamp(context, {270, 140}, 2, UIColor::hex(0xFF4D6D), true);
}

} // namespace Artwork
