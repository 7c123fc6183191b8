// Card pictures of tape machines and tapes.

#include "Artwork/CardDrawings.h"

#include "Artwork/CardPictures.h"
#include "Artwork/StudioKit.h"
#include "UIKit/Drawing/CGPath.h"

#include <cmath>

namespace Artwork {

using namespace UIKit;

// Paints from back to front in card points, so call order decides what hides what. Both the reels
// and the head block are centred on x = 160, so moving one side means mirroring the other.
void drawReelToReel(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0x4C6FFF), kCardDeskY);
    const CGRect deck{{38, 14}, {244, 138}};
    drawContactShadow(context, deck);
    drawFaceplate(context, deck, UIColor::hex(0x3B3E44), UIColor::hex(0x1A1B1E), 5);
    const CGRect plate{{46, 20}, {228, 84}};
    drawFaceplate(context, plate, UIColor::hex(0xC6CBD2), UIColor::hex(0x8C939C), 3);
    drawBrushing(context, plate, 0.07);
    // Tape path: from the left reel, round the guides, past the heads, to the right reel.
    const CGPoint leftHub{94, 60}, rightHub{226, 60};
    context.setStrokeColor(UIColor::hex(0x3A2618));
    context.setLineWidth(1.4);
    CGPath tape;
    // The offset (-14, 30) lies about 33.1 from the left hub, matching the pack radius of 33 given
    // to drawReel below, so the tape leaves at the edge of the pack. The right end is 26 out, past
    // its pack of 22 but within the reel's radius of 38. Change the offsets along with those
    // radii.
    tape.moveTo({leftHub.x - 14, leftHub.y + 30});
    tape.addLineTo({132, 96});
    tape.addLineTo({188, 96});
    tape.addLineTo({rightHub.x + 10, rightHub.y + 24});
    context.addPath(tape);
    context.strokePath();
    // The reels go on after the tape stroke, so they overlap its two ends.
    drawReel(context, leftHub, 38, 33, 0.3);
    drawReel(context, rightHub, 38, 22, 1.1);
    // Head block with its cover.
    const CGRect heads{{136, 84}, {48, 16}};
    // Spans x 136 to 184 over the tape's level run at y = 96, which leaves 4 points of that run
    // showing on each side.
    drawFaceplate(context, heads, UIColor::hex(0x2A2C30), UIColor::hex(0x101113), 2);
    for (int head = 0; head < 3; ++head) {
        CGPath shape;
        // Heads start at x = 142, 155 and 168, each 9 wide with gaps of 4. The 142.0 keeps the sum
        // floating point, since a plain int expression inside the braces would be a narrowing
        // error.
        shape.addRoundedRect(CGRect{{142.0 + head * 13, 90}, {9, 8}}, 3);
        fillGradient(context, shape, {{UIColor::hex(0xF0F2F5), 0}, {UIColor::hex(0x6C7178), 1}}, {0, 90},
                     {0, 98});
    }
    drawScrew(context, {124, 96}, 3.2);
    drawScrew(context, {196, 96}, 3.2);
    // Transport buttons and meters on the lower panel.
    const UIColor ink = UIColor::hex(0xDDE3EA, 0.85);
    static const char* names[] = {"REW", "PLAY", "FF", "STOP", "REC"};
    for (int i = 0; i < 5; ++i) {
        const UIColor colour = i == 4 ? UIColor::hex(0xFF3B30) : UIColor::hex(0xE8E8E8);
        // Button i starts at 56 + 20i and is 15 wide, so its caption centres on 63.5 + 20i; shift
        // both together. Index 1 is the lit one and index 4 the red one.
        drawPushButton(context, CGRect{{56.0 + i * 20, 118}, {15, 10}}, colour, i == 1);
        drawCaption(context, names[i], 63.5 + i * 20, 130, 3.8, ink);
    }
    drawVUMeter(context, CGRect{{170, 110}, {44, 32}}, UIColor::hex(0xFFE3A0), 0.52);
    drawVUMeter(context, CGRect{{220, 110}, {44, 32}}, UIColor::hex(0xFFE3A0), 0.6);
}

// The backdrop is painted before the state is saved, so it stays level while everything after it
// turns with the cassette. Coordinates below are those of an upright shell.
void drawCassette(CGContext& context) {
    drawBackdrop(context, kCardPictureSize, UIColor::hex(0xFFA45B), kCardDeskY);
    context.saveGState();
    // The tape leans a little, as if just dropped on the desk.
    context.translateBy(160, 96);
    // Turning between the two translations pivots about (160, 96) instead of the origin. The angle
    // is in radians, about 3.4 degrees.
    context.rotateBy(-0.06);
    context.translateBy(-160, -96);
    const CGRect shell{{64, 40}, {192, 118}};
    // Inset 6 points at each side and ending 4 above the shell's lower edge, so the shell painted
    // next overlaps it.
    drawContactShadow(context, CGRect{{70, 40}, {180, 114}});
    CGPath shellPath;
    shellPath.addRoundedRect(shell, 8);
    fillGradient(context, shellPath, {{UIColor::hex(0xF4EEDF), 0}, {UIColor::hex(0xD8CFBA), 1}},
                 {0, shell.minY()}, {0, shell.maxY()});
    context.setStrokeColor(UIColor::white(0, 0.35));
    context.setLineWidth(0.8);
    context.addPath(shellPath);
    context.strokePath();
    // Label with retro stripes.
    const CGRect label{{76, 50}, {168, 70}};
    CGPath labelPath;
    labelPath.addRoundedRect(label, 4);
    context.saveGState();
    // The clip gives the square-cornered fills the label's rounded corners. It needs its own save
    // and restore, or it would also cut off the shell parts drawn later.
    context.clip(labelPath);
    context.setFillColor(UIColor::hex(0xFFF8E8));
    context.fill(label);
    static const unsigned stripes[] = {0xE8572A, 0xF39C2B, 0xF7C948};
    for (int i = 0; i < 3; ++i) {
        context.setFillColor(UIColor::hex(stripes[i]));
        // Stripe tops fall at y = 96, 102 and 108, just under the window's lower edge at 94,
        // leaving 6 points of plain label beneath.
        context.fill(CGRect{{label.minX(), label.maxY() - 24 + i * 6.0}, {label.size.width, 6}});
    }
    context.restoreGState();
    drawLegend(context, "MIXTAPE  side A", CGRect{{label.minX() + 8, label.minY() + 5}, {90, 10}}, 6.5,
               UIColor::hex(0x3A2A20), true);
    for (int line = 0; line < 1; ++line) {
        context.setFillColor(UIColor::hex(0x3A2A20, 0.25));
        context.fill(
            CGRect{{label.minX() + 10, label.minY() + 18.0 + line * 6}, {label.size.width - 20, 0.6}});
    }
    // Window with the two spools and the tape wound on them.
    const CGRect window{{112, 72}, {96, 22}};
    drawInset(context, window, 10, UIColor::hex(0x2A1E18, 0.9));
    // Each pair holds a spool's centre x and the radius of its wound tape.
    for (const auto& [x, pack] : {std::pair<CGFloat, CGFloat>{132, 15}, {188, 10}}) {
        context.saveGState();
        CGPath clipWindow;
        clipWindow.addRoundedRect(window, 10);
        // A pack of radius 15 around y = 83 reaches from 68 to 98, beyond the window's 72 to 94,
        // so it must be clipped. The hub, with radius 6, fits and is drawn after the clip is
        // lifted.
        context.clip(clipWindow);
        context.setFillColor(UIColor::hex(0x4A2E1E));
        context.fillEllipse(CGRect{{x - pack, window.midY() - pack}, {pack * 2, pack * 2}});
        context.restoreGState();
        context.setFillColor(UIColor::hex(0xF4EEDF));
        context.fillEllipse(CGRect{{x - 6, window.midY() - 6}, {12, 12}});
        for (int tooth = 0; tooth < 6; ++tooth) {
            const double a = tooth * M_PI / 3;
            context.setFillColor(UIColor::hex(0x2A1E18));
            // Six dots 60 degrees apart on a circle of radius 3.6; the -1 turns each centre into
            // the corner of its 2-point box.
            context.fillEllipse(
                CGRect{{x + 3.6 * std::cos(a) - 1, window.midY() + 3.6 * std::sin(a) - 1}, {2, 2}});
        }
    }
    // Comes after the spools so that the sheen lies over them.
    drawGlassSheen(context, window, 10);
    // The lower lip with its tape openings, and the screws.
    CGPath lip;
    lip.moveTo({100, shell.maxY()});
    lip.addLineTo({110, 128});
    lip.addLineTo({210, 128});
    lip.addLineTo({220, shell.maxY()});
    lip.closeSubpath();
    context.setFillColor(UIColor::hex(0xC6BCA6));
    context.addPath(lip);
    context.fillPath();
    for (const CGFloat x : {124.0, 146.0, 174.0, 196.0}) {
        context.setFillColor(UIColor::hex(0x2A1E18));
        context.fill(CGRect{{x - 3, 146}, {6, 6}});
    }
    for (const CGPoint screw :
         {CGPoint{72, 48}, CGPoint{248, 48}, CGPoint{72, 150}, CGPoint{248, 150}, CGPoint{160, 138}}) {
        // Four screws sit 8 points in from the shell's edges. The fifth lies on the lip, so this
        // loop has to follow the lip's fill.
        drawScrew(context, screw, 2.6);
    }
    // Balances the first save and drops the tilt, so the caller gets its own transform back.
    context.restoreGState();
}

} // namespace Artwork
