/*
 * Draws icons as vector shapes, looked up by code point, instead of loading a font.
 * iconFontImage() finds the drawing function in a table, scales the context so that the unit box
 * fills the image, sets both colours and runs the function. The drawing functions therefore work
 * in fractions of the image size and choose no colour themselves. Larger icons are put together
 * from shared parts such as the ring, the pause bars and the loudspeaker.
 */
#include "UIKit/Text/IconFont.h"

#include "UIKit/Drawing/CGPath.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"

#include <cmath>

namespace UIKit {

namespace {

// Outlines are drawn in a unit em box: (0, 0) top left, (1, 1) bottom right.
using Glyph = void (*)(CGContext&);

void fill(CGContext& context, const CGPath& path, bool evenOdd = false) {
    context.addPath(path);
    context.fillPath(evenOdd);
}

// The width is a fraction of the em box like the coordinates: 0.1 is 3 points in an image of 30.
// Round caps reach half the width past the end points, so outlines need that much room at the
// edges.
void stroke(CGContext& context, const CGPath& path, CGFloat width) {
    context.setLineWidth(width);
    context.setLineCap(CGLineCap::round);
    context.setLineJoin(CGLineJoin::round);
    context.addPath(path);
    context.strokePath();
}

CGPath triangle(CGPoint a, CGPoint b, CGPoint c) {
    CGPath path;
    path.moveTo(a);
    path.addLineTo(b);
    path.addLineTo(c);
    path.closeSubpath();
    return path;
}

void menu(CGContext& context) {
    for (const CGFloat y : {0.26, 0.5, 0.74}) {
        CGPath bar;
        // y is the bar's centre line, and a radius of half the 0.09 height makes the ends fully
        // round.
        bar.addRoundedRect(CGRect{0.14, y - 0.045, 0.72, 0.09}, 0.045);
        fill(context, bar);
    }
}

void pauseBars(CGContext& context, CGFloat scale) {
    const CGFloat height = 0.64 * scale, width = 0.2 * scale, gap = 0.14 * scale;
    // The pair is centred on 0.5: at scale 1 the bars start at 0.5 - 0.07 - 0.2 = 0.23 and 0.57,
    // so they span 0.23 to 0.77.
    for (const CGFloat x : {0.5 - gap / 2 - width, 0.5 + gap / 2}) {
        CGPath bar;
        bar.addRoundedRect(CGRect{x, 0.5 - height / 2, width, height}, width * 0.25);
        fill(context, bar);
    }
}

void playTriangle(CGContext& context, CGFloat scale) {
    const CGFloat h = 0.68 * scale, w = 0.6 * scale;
    // With 0.42 in place of 0.5 the triangle sits a little right of centre, because its weight
    // lies towards the left edge. At scale 1 it runs from 0.248 to 0.848.
    const CGFloat left = 0.5 - w * 0.42;
    fill(context, triangle({left, 0.5 - h / 2}, {left + w, 0.5}, {left, 0.5 + h / 2}));
}

void pause(CGContext& context) {
    pauseBars(context, 1);
}
void play(CGContext& context) {
    playTriangle(context, 1);
}

void otherApps(CGContext& context) {
    for (int tile = 0; tile < 4; ++tile) {
        CGPath square;
        // The remainder picks the column and the quotient the row: tile 3 starts at (0.53, 0.53)
        // and ends at 0.86, which leaves the same 0.14 margin as at the top left. The step of 0.39
        // less the side of 0.33 leaves gaps of 0.06.
        square.addRoundedRect(CGRect{0.14 + (tile % 2) * 0.39, 0.14 + (tile / 2) * 0.39, 0.33, 0.33}, 0.07);
        fill(context, square);
    }
}

void restart(CGContext& context) {
    CGPath arc;
    // The sweep of 1.6π is 288°, from -63° to 225°, which leaves a gap of 72° at the top.
    const double start = -M_PI * 0.35, end = start + M_PI * 1.6;
    arc.addArc({0.5, 0.5}, 0.32, start, end, true);
    stroke(context, arc, 0.1);
    // Arrow head at the arc's start, pointing along the clockwise direction.
    const CGPoint tip{0.5 + 0.32 * std::cos(start), 0.5 + 0.32 * std::sin(start)};
    const double along = start + M_PI / 2;
    const CGPoint ahead{tip.x + 0.2 * std::cos(along), tip.y + 0.2 * std::sin(along)};
    const CGPoint inner{tip.x - 0.14 * std::cos(start), tip.y - 0.14 * std::sin(start)};
    const CGPoint outer{tip.x + 0.14 * std::cos(start), tip.y + 0.14 * std::sin(start)};
    fill(context, triangle(ahead, outer, inner));
}

void musicLibrary(CGContext& context) {
    CGPath beam;
    beam.moveTo({0.36, 0.2});
    beam.addLineTo({0.84, 0.1});
    beam.addLineTo({0.84, 0.22});
    beam.addLineTo({0.36, 0.32});
    beam.closeSubpath();
    fill(context, beam);
    for (const CGFloat x : {0.36, 0.84}) {
        CGPath stem;
        // Stems end at the height of their note heads' centres: 0.22 + 0.52 = 0.74 on the left and
        // 0.12 + 0.52 = 0.64 on the right. Moving a head means moving its stem as well.
        stem.addRect(CGRect{x - 0.07, x < 0.5 ? 0.22 : 0.12, 0.07, 0.52});
        fill(context, stem);
    }
    for (const CGPoint head : {CGPoint{0.24, 0.74}, CGPoint{0.72, 0.64}}) {
        CGPath note;
        note.addEllipse(CGRect{head.x - 0.13, head.y - 0.1, 0.26, 0.2});
        fill(context, note);
    }
}

void ring(CGContext& context) {
    CGPath circle;
    // Radius 0.42 plus half the stroke gives 0.455, so the ring stays inside the em box. Its inner
    // edge at 0.385 leaves room for the symbols drawn at scale 0.55.
    circle.addEllipse(CGRect{0.08, 0.08, 0.84, 0.84});
    stroke(context, circle, 0.07);
}

void pauseInRing(CGContext& context) {
    ring(context);
    pauseBars(context, 0.55);
}

void playInRing(CGContext& context) {
    ring(context);
    playTriangle(context, 0.55);
}

void rewind(CGContext& context) {
    CGPath bar;
    bar.addRoundedRect(CGRect{0.18, 0.2, 0.1, 0.6}, 0.03);
    fill(context, bar);
    fill(context, triangle({0.3, 0.5}, {0.82, 0.2}, {0.82, 0.8}));
}

void exportGlyph(CGContext& context) {
    CGPath tray;
    // The tray is left open between 0.3 and 0.7 so that the arrow's shaft can pass through its
    // top.
    tray.moveTo({0.3, 0.42});
    tray.addLineTo({0.18, 0.42});
    tray.addLineTo({0.18, 0.88});
    tray.addLineTo({0.82, 0.88});
    tray.addLineTo({0.82, 0.42});
    tray.addLineTo({0.7, 0.42});
    stroke(context, tray, 0.08);
    CGPath shaft;
    shaft.moveTo({0.5, 0.64});
    shaft.addLineTo({0.5, 0.16});
    stroke(context, shaft, 0.08);
    CGPath head;
    head.moveTo({0.34, 0.28});
    head.addLineTo({0.5, 0.12});
    head.addLineTo({0.66, 0.28});
    stroke(context, head, 0.08);
}

void loudspeaker(CGContext& context) {
    CGPath body;
    body.moveTo({0.08, 0.38});
    body.addLineTo({0.24, 0.38});
    body.addLineTo({0.46, 0.18});
    body.addLineTo({0.46, 0.82});
    body.addLineTo({0.24, 0.62});
    body.addLineTo({0.08, 0.62});
    body.closeSubpath();
    fill(context, body);
}

void wave(CGContext& context, CGFloat radius) {
    CGPath arc;
    // The centre lies in the middle of the loudspeaker's right edge, and ±0.8 radians, about 46°
    // each way, makes the arc open to the right. Radii 0.18 and 0.34 with a stroke of 0.07 leave
    // 0.09 between two waves.
    arc.addArc({0.46, 0.5}, radius, -0.8, 0.8, true);
    stroke(context, arc, 0.07);
}

void volumeHigh(CGContext& context) {
    loudspeaker(context);
    wave(context, 0.18);
    wave(context, 0.34);
}

void volumeLow(CGContext& context) {
    loudspeaker(context);
    wave(context, 0.18);
}

void missingGlyph(CGContext& context) {
    CGPath box;
    box.addRect(CGRect{0.2, 0.1, 0.6, 0.8});
    stroke(context, box, 0.06);
}

struct Entry {
    char32_t codePoint;
    Glyph draw;
};

// A new icon needs its drawing function and a line here; lookup and the list of code points both
// follow from this table. The first entry wins if a code point occurs twice.
constexpr Entry kGlyphs[] = {
    {0xF20E, menu},    {0xF210, pause},        {0xF215, play},        {0xF35C, otherApps},
    {0xF41F, restart}, {0xF46C, musicLibrary}, {0xF478, pauseInRing}, {0xF488, playInRing},
    {0xF4AB, rewind},  {0xF4CA, exportGlyph},  {0xF4CE, volumeHigh},  {0xF4CF, volumeLow},
};

Glyph glyphFor(char32_t codePoint) {
    for (const auto& entry : kGlyphs) {
        if (entry.codePoint == codePoint)
            return entry.draw;
    }
    // An unknown code point shows as an empty upright box, so callers always get something
    // drawable.
    return missingGlyph;
}

} // namespace

UIImage iconFontImage(char32_t codePoint, CGFloat size, const UIColor& color) {
    const Glyph glyph = glyphFor(codePoint);
    return UIGraphicsImageRenderer(CGSize{size, size}).image([&](CGContext& context) {
        // Has to come before the glyph is drawn, since its coordinates only run from 0 to 1.
        context.scaleBy(size, size);
        context.setFillColor(color);
        // Some glyphs fill, some stroke and some do both, so both colours are set.
        context.setStrokeColor(color);
        glyph(context);
    });
}

const std::vector<char32_t>& iconFontCodePoints() {
    // Built on the first call and kept, so the returned reference stays valid for later use; the
    // order is that of the table.
    static const std::vector<char32_t> codePoints = [] {
        std::vector<char32_t> list;
        for (const auto& entry : kGlyphs)
            list.push_back(entry.codePoint);
        return list;
    }();
    return codePoints;
}

} // namespace UIKit
