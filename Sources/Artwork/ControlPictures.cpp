/*
 * Draws the small interface pictures from vector shapes and lists them in two tables, one for the
 * application and one for the shared package. Each function works in the coordinates of its own
 * canvas, whose size stands beside it in the table, so the two have to be changed together. Shapes
 * are painted in order and later ones cover earlier ones. Clips and translations are wrapped in
 * saveGState and restoreGState, because they would otherwise affect what is drawn next.
 */
#include "Artwork/ControlPictures.h"

#include "Artwork/NowPlayingIcon.h"
#include "Artwork/StudioKit.h"
#include "UIKit/Drawing/CGPath.h"

#include <cmath>

namespace Artwork {

using namespace UIKit;

namespace {

// The application's button and border colour.
const UIColor kAccent = UIColor::hex(0x327BF6);

void drawOn(CGContext& context) {
    const CGPoint centre{12, 12};
    // The halo fades to the same accent at alpha 0, so the colour stays blue right to the rim. Its
    // radius of 12 just reaches the edges of the 24-unit canvas.
    context.drawRadialGradient({{kAccent.withAlphaComponent(0.6), 0}, {kAccent.withAlphaComponent(0), 1}},
                               centre, 12);
    CGPath dot;
    dot.addEllipse(CGRect{{5, 5}, {14, 14}});
    context.saveGState();
    context.clip(dot);
    // The centre lies up and left of the dot's own at {12, 12}, which makes it look like a lit
    // bead. The clip keeps the gradient within the circle.
    context.drawRadialGradient({{UIColor::hex(0xBFD8FF), 0}, {kAccent, 0.55}, {shade(kAccent, -0.35), 1}},
                               {10, 9}, 10);
    context.restoreGState();
    context.setFillColor(UIColor::white(1, 0.75));
    context.fillEllipse(CGRect{{8, 7.5}, {4, 3}});
}

void drawOff(CGContext& context) {
    CGPath dot;
    // One unit narrower than the lit dot's 14, to leave room for the outline: a 1.5 stroke on a
    // 13-unit circle comes to 14.5 across.
    dot.addEllipse(CGRect{{5.5, 5.5}, {13, 13}});
    context.setFillColor(UIColor::white(1, 0.08));
    context.addPath(dot);
    context.fillPath();
    context.setStrokeColor(UIColor::white(0.75, 0.7));
    context.setLineWidth(1.5);
    // Added a second time because painting uses up the current path in Core Graphics; the stroke
    // would otherwise have nothing to draw.
    context.addPath(dot);
    context.strokePath();
}

void drawHeadphones(CGContext& context) {
    const UIColor white = UIColor::white(1, 0.95);
    // Headband.
    CGPath band;
    // With y growing downwards, angles between pi and 2 pi lie above the centre, so the band
    // arches up to y 22. It stops slightly short of the horizontal on both sides, and its ends at
    // about y 59.5 are hidden by the cups, which start at 58.
    band.addArc({60, 62}, 40, M_PI * 1.02, M_PI * 1.98, true);
    context.setStrokeColor(white);
    context.setLineWidth(7);
    context.setLineCap(CGLineCap::round);
    context.addPath(band);
    context.strokePath();
    context.setLineCap(CGLineCap::butt);
    // Ear cups with cushions; the accent shows on the inner rings.
    for (const CGFloat side : {-1.0, 1.0}) {
        // The cups are centred at x 22 and 98, mirrored about the middle of the canvas at 60.
        const CGFloat x = 60 + side * 38;
        CGPath cup;
        cup.addRoundedRect(CGRect{{x - 11, 58}, {22, 40}}, 10);
        context.setFillColor(white);
        context.addPath(cup);
        context.fillPath();
        CGPath cushion;
        // The offset is not a plain sign change because the rectangle is given by its left edge.
        // The left cushion spans 29 to 35 and the right one 85 to 91, both facing inwards and
        // standing two units out of their cups.
        cushion.addRoundedRect(CGRect{{x - (side < 0 ? -7 : 13), 63}, {6, 30}}, 3);
        context.setFillColor(kAccent);
        context.addPath(cushion);
        context.fillPath();
    }
    // Sound waves between the cups.
    context.setStrokeColor(white.withAlphaComponent(0.7));
    context.setLineWidth(3);
    context.setLineCap(CGLineCap::round);
    for (int wave = 0; wave < 3; ++wave) {
        // The remainder binds before the sum, so the heights are 8, 22 and 8: a tall middle wave
        // between two short ones.
        const CGFloat height = 8 + wave % 2 * 10 + (wave == 1 ? 4 : 0);
        CGPath line;
        // Each line is centred on y 78, the middle of the cups; the tall one runs from 67 to 89,
        // plus the round caps.
        line.moveTo({50 + wave * 10.0, 78 - height / 2});
        line.addLineTo({50 + wave * 10.0, 78 + height / 2});
        context.addPath(line);
        context.strokePath();
    }
    context.setLineCap(CGLineCap::butt);
}

void drawSliderThumb(CGContext& context) {
    const CGPoint centre{15, 15};
    context.setFillColor(UIColor::white(0, 0.35));
    // The shadow has the size of the cap but sits 1.5 lower, so a thin crescent shows beneath it.
    // Its lower edge at 28.5 still fits the canvas.
    context.fillEllipse(CGRect{{3, 4.5}, {24, 24}});
    CGPath cap;
    cap.addEllipse(CGRect{{3, 3}, {24, 24}});
    fillGradient(context, cap,
                 {{UIColor::hex(0xFDFDFE), 0}, {UIColor::hex(0xD5D9E0), 0.55}, {UIColor::hex(0xA9B0BA), 1}},
                 {0, 3}, {0, 27});
    context.setStrokeColor(UIColor::white(0, 0.25));
    context.setLineWidth(0.8);
    context.addPath(cap);
    context.strokePath();
    // Accent ring and three grip lines across the direction of travel.
    CGPath ring;
    ring.addEllipse(CGRect{{centre.x - 7, centre.y - 7}, {14, 14}});
    context.setStrokeColor(kAccent);
    context.setLineWidth(2);
    context.addPath(ring);
    context.strokePath();
    for (const CGFloat dx : {-2.5, 0.0, 2.5}) {
        context.setFillColor(UIColor::hex(0x5A616C, 0.8));
        // The half unit taken off centres each one-unit line on its offset, giving lines at 12,
        // 14.5 and 17. They stay inside the ring, which has a radius of 7.
        context.fill(CGRect{{centre.x + dx - 0.5, centre.y - 3.5}, {1, 7}});
    }
}

void drawCheckmark(CGContext& context) {
    CGPath tick;
    // One continuous path, so that the round join applies at the corner {21, 35}; two separate
    // lines would merely overlap there.
    tick.moveTo({12, 26});
    tick.addLineTo({21, 35});
    tick.addLineTo({38, 15});
    context.setStrokeColor(UIColor::whiteColor());
    context.setLineWidth(5);
    context.setLineCap(CGLineCap::round);
    context.setLineJoin(CGLineJoin::round);
    context.addPath(tick);
    context.strokePath();
}

void drawShareIconSmall(CGContext& context) {
    // The size equals the side of this picture's square canvas.
    drawMeterEmblem(context, 120);
}

void drawShareBanner(CGContext& context) {
    // Repeats the canvas size from the table below; the backdrop fills this area, so a change in
    // one place needs the other.
    const CGSize size{600, 315};
    drawBackdrop(context, size, UIColor::hex(0x327BF6), 250);
    context.saveGState();
    // The emblem draws from its own origin, so the origin is moved for it and put back before the
    // text, whose rectangles are in canvas coordinates.
    context.translateBy(56, 62);
    drawMeterEmblem(context, 190);
    context.restoreGState();
    TextStyle title;
    title.font = UIFont::systemFont(46, UIFont::Weight::bold);
    title.color = UIColor::whiteColor();
    context.drawText(NSAttributedString("Velmora Pro"), title, CGRect{{280, 100}, {300, 60}});
    TextStyle line;
    line.font = UIFont::systemFont(22, UIFont::Weight::medium);
    line.color = UIColor::hex(0xBFD8FF);
    // Lets the line wrap once within its 60-unit box.
    line.numberOfLines = 2;
    context.drawText(NSAttributedString("Master your sound in one click"), line,
                     CGRect{{282, 162}, {290, 60}});
}

// A sibling application's icon: a rounded tile in its colours with a white mark.
void drawAppTile(CGContext& context, const UIColor& top, const UIColor& bottom) {
    CGPath tile;
    // The one-unit margin leaves room for the outer half of the border stroke, which would be cut
    // off at the canvas edge.
    tile.addRoundedRect(CGRect{{1, 1}, {28, 28}}, 7);
    fillGradient(context, tile, {{top, 0}, {bottom, 1}}, {0, 1}, {0, 29});
    context.setStrokeColor(UIColor::white(1, 0.25));
    context.setLineWidth(1);
    context.addPath(tile);
    context.strokePath();
}

// Tavik: a tile of stems, four bars of different heights.
void drawTavik(CGContext& context) {
    drawAppTile(context, UIColor::hex(0xFF8A3D), UIColor::hex(0xD6336C));
    context.setFillColor(UIColor::whiteColor());
    const CGFloat heights[] = {8, 16, 12, 18};
    for (int bar = 0; bar < 4; ++bar) {
        CGPath stem;
        // Subtracting the height puts all feet on y 23, so the tops fall at 15, 7, 11 and 5. The
        // radius is half the width of 2.6, which makes the ends fully round.
        stem.addRoundedRect(CGRect{{7.5 + bar * 4.5, 23 - heights[bar]}, {2.6, heights[bar]}}, 1.3);
        context.addPath(stem);
        context.fillPath();
    }
}

// Velmora: a tile in the accent colour with a rising wave.
void drawVelmora(CGContext& context) {
    drawAppTile(context, UIColor::hex(0x5B9BFF), shade(kAccent, -0.3));
    CGPath wave;
    wave.moveTo({6, 17});
    wave.addCurveTo({15, 15}, {9, 9}, {12, 9});
    // The control points {12, 9} and {18, 21} lie on one line through the join at {15, 15}, so the
    // two curves meet without a kink. The wave starts at y 17 and ends higher, at 11.
    wave.addCurveTo({24, 11}, {18, 21}, {21, 21});
    context.setStrokeColor(UIColor::whiteColor());
    context.setLineWidth(2.6);
    context.setLineCap(CGLineCap::round);
    context.addPath(wave);
    context.strokePath();
    context.setLineCap(CGLineCap::butt);
}

// Files: a blue folder.
void drawFilesIcon(CGContext& context) {
    CGPath back;
    back.moveTo({2, 6});
    back.addLineTo({9, 6});
    back.addLineTo({11, 8});
    back.addLineTo({22, 8});
    back.addLineTo({22, 20});
    back.addLineTo({2, 20});
    back.closeSubpath();
    context.setFillColor(UIColor::hex(0x1E6FE8));
    context.addPath(back);
    context.fillPath();
    CGPath front;
    // Starts at y 10, so the tab and upper edge of the darker back, from 6 to 10, stay visible
    // behind it.
    front.addRoundedRect(CGRect{{2, 10}, {20, 10}}, 1.5);
    fillGradient(context, front, {{UIColor::hex(0x6CB2FF), 0}, {UIColor::hex(0x3B8BF5), 1}}, {0, 10},
                 {0, 20});
}

// Photos: a framed picture of a sun over hills.
void drawPhotosIcon(CGContext& context) {
    CGPath frame;
    frame.addRoundedRect(CGRect{{2, 4}, {20, 16}}, 2.5);
    fillGradient(context, frame, {{UIColor::hex(0x7FD3FF), 0}, {UIColor::hex(0x3AA0E8), 1}}, {0, 4}, {0, 20});
    context.setFillColor(UIColor::hex(0xFFD23F));
    context.fillEllipse(CGRect{{14.5, 6.5}, {4.5, 4.5}});
    CGPath hills;
    // The two peaks at y 11 and 13 share one outline with the ground, so a single fill covers
    // hills and base.
    hills.moveTo({2, 18});
    hills.addLineTo({8, 11});
    hills.addLineTo({13, 16});
    hills.addLineTo({16, 13});
    hills.addLineTo({22, 18});
    hills.addLineTo({22, 20});
    hills.addLineTo({2, 20});
    hills.closeSubpath();
    context.setFillColor(UIColor::hex(0x2E9E55));
    context.addPath(hills);
    context.fillPath();
}

} // namespace

const std::vector<Picture>& controlPictures() {
    // Built once, at the first call, and returned by reference after that. The names are the keys
    // the pictures are asked for by and must stay as they are.
    static const std::vector<Picture> pictures = {
        {"on", {24, 24}, drawOn},
        {"off", {24, 24}, drawOff},
        {"headphones", {120, 120}, drawHeadphones},
        {"sliderButton_horizontal", {30, 30}, drawSliderThumb},
        {"vl-tell-a-friend-icon-small", {120, 120}, drawShareIconSmall},
        {"fr-tell-a-friend-icon-large", {600, 315}, drawShareBanner},
    };
    return pictures;
}

const std::vector<Picture>& packagePictures() {
    // A table of its own, so the package's pictures can be had without the application's; the tile
    // pictures use 30-unit canvases and the source icons 24.
    static const std::vector<Picture> pictures = {
        {"OVCheckmarkWhite", {50, 50}, drawCheckmark},
        {"tavik", {30, 30}, drawTavik},
        {"velmora", {30, 30}, drawVelmora},
        {"files_icon", {24, 24}, drawFilesIcon},
        {"photos_icon", {24, 24}, drawPhotosIcon},
    };
    return pictures;
}

} // namespace Artwork
