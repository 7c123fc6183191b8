/*
 * Builds two lists of pictures, pairing a name and a size with a function that paints into a
 * context when the picture is wanted. The menu list expands a table of icons into one drawing
 * function per row, then adds six round badges that have functions of their own. The promotional
 * list holds one lambda per frame, and the frame number sets how far the animation has moved.
 * Drawing goes through small helpers that set colour and width on the shared context, so later
 * strokes must set what they need themselves. Both lists are built on the first call and shared
 * afterwards.
 */
#include "Artwork/MenuPictures.h"

#include "Artwork/StudioKit.h"

#include <array>
#include <cmath>
#include <string>

namespace Artwork {
namespace {

using UIKit::CGLineCap;
using UIKit::CGPath;

// The marks are laid out in literal coordinates on this 64-unit grid, and only the centre is
// derived from it. Changing the number alone would resize the tile and leave most of the mark
// where it was.
constexpr CGFloat iconSize = 64;

// Selects the case that drawMark runs. That switch has no default, so a value added here without a
// case would give a tile with no mark on it.
enum class Mark {
    sparkle,
    splitWave,
    stems,
    filmPlay,
    cleanWave,
    wave,
    echoes,
    frame,
    rings,
    mic,
    multiMic,
    clapper,
    lens,
    ear,
    boost
};

// One row of the icon table: `top` and `bottom` are the gradient colours at the tile's upper and
// lower edge.
struct AppIcon {
    const char* name;
    std::uint32_t top, bottom;
    Mark mark;
};

// The row order is the order of the pictures in the menu list. The count is written out, so it
// must grow with the rows: too many rows do not compile, and too few leave a zeroed entry with a
// null name.
constexpr std::array<AppIcon, 15> appIcons = {{
    {"menu.glintora", 0x7AE0C3, 0x1C8C8A, Mark::sparkle},
    {"menu.tvvremix", 0xB37CFF, 0x5A2FC2, Mark::splitWave},
    {"menu.tvremix", 0xFF7AB6, 0xB3246A, Mark::stems},
    {"menu.oskel", 0x2E2E38, 0x0E0E14, Mark::filmPlay},
    {"menu.purlow", 0x8FD3FF, 0x2D6FD6, Mark::cleanWave},
    {"menu.velmora", 0x5B9BFF, 0x1F4FB8, Mark::wave},
    {"menu.cendry", 0xFFC46B, 0xE0652B, Mark::echoes},
    {"menu.framora", 0x9BE15D, 0x2E9E4F, Mark::frame},
    {"menu.lumvane", 0x6EE7F9, 0x3A5BD9, Mark::rings},
    {"menu.tavik", 0xFF8A3D, 0xD6336C, Mark::mic},
    {"menu.tvmt", 0xFFB347, 0xC2410C, Mark::multiMic},
    {"menu.tvv", 0xF472B6, 0x7C3AED, Mark::clapper},
    {"menu.tvc", 0x4B5563, 0x111827, Mark::lens},
    {"menu.moskar", 0xA3E635, 0x15803D, Mark::ear},
    {"menu.dravel", 0xFDE047, 0xEA580C, Mark::boost},
}};

// Puts the cap back to butt afterwards, so a stroke set up by hand later, such as the sweep in
// cleanWave, gets flat ends. Colour and line width stay changed.
void strokeWhite(CGContext& context, const CGPath& path, CGFloat width) {
    context.setStrokeColor(UIColor::whiteColor());
    context.setLineWidth(width);
    context.setLineCap(CGLineCap::round);
    context.addPath(path);
    context.strokePath();
    context.setLineCap(CGLineCap::butt);
}

void fillWhite(CGContext& context, const CGPath& path) {
    context.setFillColor(UIColor::whiteColor());
    context.addPath(path);
    context.fillPath();
}

// Joins 49 points with straight segments. The second sine is an envelope that is zero at both
// ends, so the wave starts and finishes on `middle` whatever the phase. With 12 to 52, middle 32,
// amplitude 12 and 2.5 cycles, the halfway point is x 32, y 32 - 12 = 20.
CGPath sineWave(CGFloat left, CGFloat right, CGFloat middle, CGFloat amplitude, double cycles,
                double phase = 0) {
    CGPath wave;
    const int steps = 48;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const CGPoint p{left + (right - left) * t,
                        middle - amplitude * std::sin(phase + t * cycles * 2 * M_PI) * std::sin(t * M_PI)};
        if (i == 0)
            wave.moveTo(p);
        else
            wave.addLineTo(p);
    }
    return wave;
}

// Bars stand on `base` and grow upwards. Each is 0.55 of the pitch wide, and its corner of 0.27 is
// just under half that, so the ends look round. With left 14 and pitch 8 the bars start at 14, 22,
// 30, 38 and 46 and are 4.4 wide.
void bars(CGContext& context, const std::vector<CGFloat>& heights, CGFloat left, CGFloat base,
          CGFloat pitch) {
    for (std::size_t i = 0; i < heights.size(); ++i) {
        CGPath bar;
        bar.addRoundedRect(CGRect{{left + CGFloat(i) * pitch, base - heights[i]}, {pitch * 0.55, heights[i]}},
                           pitch * 0.27);
        fillWhite(context, bar);
    }
}

// All measures are multiples of `scale` around `centre`, from 16 above it to 15 below. At scale
// 1.1 around y 32 the figure spans 14.4 to 48.5, inside the 64-unit tile.
void microphone(CGContext& context, CGPoint centre, CGFloat scale) {
    CGPath head;
    head.addRoundedRect(CGRect{{centre.x - 7 * scale, centre.y - 16 * scale}, {14 * scale, 22 * scale}},
                        7 * scale);
    fillWhite(context, head);
    CGPath cradle;
    cradle.addArc({centre.x, centre.y - 2 * scale}, 11 * scale, 0, M_PI, true);
    cradle.moveTo({centre.x, centre.y + 9 * scale});
    cradle.addLineTo({centre.x, centre.y + 15 * scale});
    strokeWhite(context, cradle, 2.6 * scale);
}

void drawMark(CGContext& context, Mark mark) {
    const CGFloat c = iconSize / 2;
    switch (mark) {
    case Mark::sparkle: {
        CGPath star;
        // The four tips lie 18 units from the centre, while the control points are 3 units off it
        // on both axes. That pulls the sides inwards, which makes a star and not a diamond.
        star.moveTo({c, 14});
        star.addQuadCurveTo({50, c}, {c + 3, c - 3});
        star.addQuadCurveTo({c, 50}, {c + 3, c + 3});
        star.addQuadCurveTo({14, c}, {c - 3, c + 3});
        star.addQuadCurveTo({c, 14}, {c - 3, c - 3});
        star.closeSubpath();
        fillWhite(context, star);
        CGPath small;
        small.addEllipse(CGRect{{44, 14}, {6, 6}});
        fillWhite(context, small);
        break;
    }
    case Mark::splitWave:
        // The bands are 17 to 31 and 35 to 49, so even with strokes 3 wide the waves never touch.
        // The phase of half a turn makes the lower one set off in the opposite direction.
        strokeWhite(context, sineWave(12, 52, 24, 7, 2), 3);
        strokeWhite(context, sineWave(12, 52, 42, 7, 3, M_PI), 3);
        break;
    case Mark::stems:
        bars(context, {14, 26, 18, 32, 22}, 14, 48, 8);
        break;
    case Mark::filmPlay: {
        CGPath film;
        film.addRoundedRect(CGRect{{12, 16}, {40, 32}}, 5);
        strokeWhite(context, film, 3);
        CGPath play;
        play.moveTo({27, 24});
        play.addLineTo({40, 32});
        play.addLineTo({27, 40});
        play.closeSubpath();
        // Filled by hand because fillWhite would set the colour to white.
        context.setFillColor(UIColor::hex(0xFF3D7F));
        context.addPath(play);
        context.fillPath();
        break;
    }
    case Mark::cleanWave: {
        strokeWhite(context, sineWave(12, 52, c, 12, 2.5), 3);
        CGPath sweep;
        sweep.moveTo({14, 50});
        sweep.addLineTo({50, 14});
        // Stroked by hand for the partly transparent white; the cap is already butt again after
        // strokeWhite.
        context.setStrokeColor(UIColor::white(1, 0.6));
        context.setLineWidth(2);
        context.addPath(sweep);
        context.strokePath();
        break;
    }
    case Mark::wave: {
        CGPath wave;
        wave.moveTo({12, 38});
        // The control points on either side of the joint, (26, 16) and (38, 46), lie almost on one
        // line through (32, 30), so the two curves meet without a visible corner.
        wave.addCurveTo({c, 30}, {20, 16}, {26, 16});
        wave.addCurveTo({52, 22}, {38, 46}, {46, 46});
        strokeWhite(context, wave, 5);
        break;
    }
    case Mark::echoes:
        // A sound and its fading repeats.
        for (int k = 0; k < 5; ++k) {
            CGPath bar;
            // Heights run 34, 27.5, 21, 14.5, 8 and opacity falls from 1 to 0.32. Both would go
            // negative if the loop were made a few steps longer.
            const CGFloat height = 34 - k * 6.5;
            bar.addRoundedRect(CGRect{{13 + k * 8.0, c - height / 2}, {4.5, height}}, 2.25);
            context.setFillColor(UIColor::white(1, 1 - k * 0.17));
            context.addPath(bar);
            context.fillPath();
        }
        break;
    case Mark::frame: {
        CGPath corners;
        for (const auto& [x, y, dx, dy] : std::array<std::array<CGFloat, 4>, 4>{
                 {{14, 14, 1, 1}, {50, 14, -1, 1}, {14, 50, 1, -1}, {50, 50, -1, -1}}}) {
            // A row holds a corner and the directions that lead inwards from it. For {50, 14, -1,
            // 1} the path goes (50, 24), (50, 14), (40, 14).
            corners.moveTo({x, y + dy * 10});
            corners.addLineTo({x, y});
            corners.addLineTo({x + dx * 10, y});
        }
        strokeWhite(context, corners, 3.5);
        strokeWhite(context, sineWave(20, 44, c, 6, 1.5), 3);
        break;
    }
    case Mark::rings:
        for (int k = 0; k < 3; ++k) {
            CGPath ring;
            // Radii are 6, 14 and 22 around the same centre: origin and size change together, by 8
            // and 16 per step.
            ring.addEllipse(CGRect{{c - 6 - k * 8.0, c - 6 - k * 8.0}, {12 + k * 16.0, 12 + k * 16.0}});
            strokeWhite(context, ring, 3 - k * 0.7);
        }
        break;
    case Mark::mic:
        microphone(context, {c, c}, 1.1);
        break;
    case Mark::multiMic:
        microphone(context, {c, c}, 0.95);
        // The heights are mirrored left and right, and the bars end at 17.75 and begin again at
        // 45, clear of the microphone between them.
        bars(context, {10, 16}, 10, 46, 5);
        bars(context, {16, 10}, 45, 46, 5);
        break;
    case Mark::clapper: {
        CGPath body;
        body.addRoundedRect(CGRect{{12, 26}, {40, 24}}, 4);
        fillWhite(context, body);
        CGPath top;
        top.moveTo({12, 20});
        top.addLineTo({50, 12});
        strokeWhite(context, top, 4);
        break;
    }
    case Mark::lens: {
        CGPath outer;
        outer.addEllipse(CGRect{{14, 14}, {36, 36}});
        strokeWhite(context, outer, 4);
        CGPath inner;
        inner.addEllipse(CGRect{{25, 25}, {14, 14}});
        fillWhite(context, inner);
        break;
    }
    case Mark::ear: {
        // A listener and the sound reaching it.
        CGPath dot;
        dot.addEllipse(CGRect{{14, c - 6}, {12, 12}});
        fillWhite(context, dot);
        for (int k = 0; k < 3; ++k) {
            // Each curve starts and ends at distance r from the dot's centre, 60 degrees above and
            // below the axis. A control point at 1.5 r makes the curve cross the axis at exactly
            // r: for k = 0 that is x = 20 + 12 = 32.
            const CGFloat r = 12 + k * 8.0;
            CGPath wave;
            wave.moveTo({20 + r * 0.5, c - r * 0.866});
            wave.addQuadCurveTo({20 + r * 0.5, c + r * 0.866}, {20 + r * 1.5, c});
            strokeWhite(context, wave, 3.2 - k * 0.6);
        }
        break;
    }
    case Mark::boost: {
        CGPath arrow;
        arrow.moveTo({c, 14});
        arrow.addLineTo({46, 30});
        arrow.addLineTo({37, 30});
        arrow.addLineTo({37, 48});
        arrow.addLineTo({27, 48});
        arrow.addLineTo({27, 30});
        arrow.addLineTo({18, 30});
        arrow.closeSubpath();
        fillWhite(context, arrow);
        break;
    }
    }
}

// The row is a template argument, so every instantiation is a plain function taking just the
// context, with nothing to capture.
template <std::size_t N> void drawAppIcon(CGContext& context) {
    const AppIcon& icon = appIcons[N];
    CGPath tile;
    // The one-unit inset leaves room for the outline, half of whose width falls outside the path.
    // The mark is painted last, over both.
    tile.addRoundedRect(CGRect{{1, 1}, {iconSize - 2, iconSize - 2}}, 14);
    fillGradient(context, tile, {{UIColor::hex(icon.top), 0}, {UIColor::hex(icon.bottom), 1}}, {0, 1},
                 {0, iconSize - 1});
    context.setStrokeColor(UIColor::white(1, 0.2));
    context.setLineWidth(1);
    context.addPath(tile);
    context.strokePath();
    drawMark(context, icon.mark);
}

// The social buttons: a round badge of the network's colour with a mark of our own.
constexpr CGFloat badge = 36;

// Has to run before the mark, which it would otherwise cover. The disc has radius 17 around (18,
// 18), and the badge functions use literal coordinates on that 36-unit grid.
void badgeBackground(CGContext& context, std::uint32_t colour) {
    CGPath disc;
    disc.addEllipse(CGRect{{1, 1}, {badge - 2, badge - 2}});
    context.setFillColor(UIColor::hex(colour));
    context.addPath(disc);
    context.fillPath();
}

void drawTwitter(CGContext& context) {
    badgeBackground(context, 0x2B2F36);
    CGPath cross;
    cross.moveTo({12, 11});
    cross.addLineTo({24, 25});
    cross.moveTo({24, 11});
    cross.addLineTo({12, 25});
    strokeWhite(context, cross, 2.6);
}

void drawFacebook(CGContext& context) {
    badgeBackground(context, 0x3B63C4);
    CGPath f;
    f.moveTo({20, 28});
    f.addLineTo({20, 14});
    // The control point is straight above the stem and level with the end, so the hook leaves
    // vertically and arrives horizontally.
    f.addQuadCurveTo({24, 10}, {20, 10});
    f.moveTo({15, 18});
    f.addLineTo({24, 18});
    strokeWhite(context, f, 3);
}

void drawInstagram(CGContext& context) {
    badgeBackground(context, 0xC13584);
    CGPath frame;
    frame.addRoundedRect(CGRect{{10, 10}, {16, 16}}, 5);
    strokeWhite(context, frame, 2.2);
    CGPath lens;
    lens.addEllipse(CGRect{{14.5, 14.5}, {7, 7}});
    strokeWhite(context, lens, 2);
    CGPath dot;
    dot.addEllipse(CGRect{{21.5, 12.5}, {2, 2}});
    fillWhite(context, dot);
}

void drawTiktok(CGContext& context) {
    badgeBackground(context, 0x111114);
    CGPath note;
    note.moveTo({19, 10});
    note.addLineTo({19, 24});
    // The circle begins at angle 0, which is (15.5 + 3.5, 24) = (19, 24), the foot of the stem, so
    // no stray line joins them.
    note.addArc({15.5, 24}, 3.5, 0, M_PI * 2, false);
    note.moveTo({19, 10});
    note.addQuadCurveTo({26, 16}, {21, 15});
    strokeWhite(context, note, 2.4);
}

void drawYoutube(CGContext& context) {
    badgeBackground(context, 0xE0342B);
    CGPath play;
    play.moveTo({15, 12});
    play.addLineTo({25, 18});
    play.addLineTo({15, 24});
    play.closeSubpath();
    fillWhite(context, play);
}

void drawBluesky(CGContext& context) {
    badgeBackground(context, 0x1F85F5);
    CGPath wings;
    // The pairs touch at x = 18, and the upper and lower ellipses overlap between y 18 and 19, so
    // the four read as one shape.
    wings.addEllipse(CGRect{{9, 11}, {9, 8}});
    wings.addEllipse(CGRect{{18, 11}, {9, 8}});
    wings.addEllipse(CGRect{{11, 18}, {7, 6}});
    wings.addEllipse(CGRect{{18, 18}, {7, 6}});
    fillWhite(context, wings);
}

// Expands the indices into one Picture per table row, in row order. The sequence is made from the
// table's size, so new rows are picked up without a change here.
template <std::size_t... N> std::vector<Picture> appIconPictures(std::index_sequence<N...>) {
    return {Picture{appIcons[N].name, {iconSize, iconSize}, drawAppIcon<N>}...};
}

// The promotional movie is a portrait clip, one still a second.
constexpr CGSize promoFrameSize{360, 640};
constexpr int promoFrameCount = 6;

// One still of the promotional movie: a slow colour drift behind a wave that grows frame by frame.
void drawPromoFrame(CGContext& context, CGSize size, int frame, int count) {
    // Progress from 0 on the first frame to 1 on the last: index 3 of 6 gives 3 / 5 = 0.6. The
    // test avoids dividing by zero for a single frame.
    const double t = count > 1 ? double(frame) / (count - 1) : 0;
    CGPath all;
    all.addRect(CGRect{{0, 0}, size});
    fillGradient(
        context, all,
        {{shade(UIColor::hex(0x5A2FC2), -0.3 + 0.3 * t), 0}, {shade(UIColor::hex(0xFF3D7F), -0.2 * t), 1}},
        {0, 0}, {size.width, size.height});
    const CGFloat middle = size.height * 0.5;
    // At a height of 640 the front wave's amplitude grows from 25.6 to 76.8 over the clip. The
    // others get a half and a third of that, with more cycles and less opacity, and the phase
    // moves them along.
    for (int k = 0; k < 3; ++k) {
        const CGPath wave =
            sineWave(size.width * 0.08, size.width * 0.92, middle + (k - 1) * size.height * 0.08,
                     size.height * (0.04 + 0.08 * t) / (k + 1), 2 + k, t * 4 + k);
        context.setStrokeColor(UIColor::white(1, 0.9 - 0.25 * k));
        context.setLineWidth(size.width * 0.018);
        context.setLineCap(CGLineCap::round);
        context.addPath(wave);
        context.strokePath();
    }
    CGPath film;
    const CGFloat side = size.width * 0.28;
    film.addRoundedRect(CGRect{{(size.width - side) / 2, size.height * 0.16}, {side, side * 0.8}},
                        side * 0.12);
    // The round cap is still set from the waves, but a closed outline has no ends for it to show
    // on.
    context.setStrokeColor(UIColor::whiteColor());
    context.setLineWidth(size.width * 0.014);
    context.addPath(film);
    context.strokePath();
}

} // namespace

// The local static is filled once, on the first call, so callers can keep the reference. Icons
// come first, then the badges.
const std::vector<Picture>& menuPictures() {
    static const std::vector<Picture> pictures = [] {
        auto all = appIconPictures(std::make_index_sequence<appIcons.size()>());
        all.push_back({"menu.social.twitter", {badge, badge}, drawTwitter});
        all.push_back({"menu.social.facebook", {badge, badge}, drawFacebook});
        all.push_back({"menu.social.instagram", {badge, badge}, drawInstagram});
        all.push_back({"menu.social.tiktok", {badge, badge}, drawTiktok});
        all.push_back({"menu.social.youtube", {badge, badge}, drawYoutube});
        all.push_back({"menu.social.bluesky", {badge, badge}, drawBluesky});
        return all;
    }();
    return pictures;
}

const std::vector<Picture>& promoFrames() {
    static const std::vector<Picture> frames = [] {
        std::vector<Picture> all;
        for (int frame = 0; frame < promoFrameCount; ++frame) {
            // Names count from 1 and progress from 0. The lambda copies `frame` because it runs
            // after the loop variable is gone.
            all.push_back(
                {"promo-frame-" + std::to_string(frame + 1), promoFrameSize, [frame](CGContext& context) {
                     drawPromoFrame(context, promoFrameSize, frame, promoFrameCount);
                 }});
        }
        return all;
    }();
    return frames;
}

} // namespace Artwork
