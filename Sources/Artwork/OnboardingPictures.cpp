/*
 * Draws the onboarding's background and page illustrations from vector shapes. Each picture pairs
 * a name and a canvas size with a drawing function that works in that canvas's own points, and
 * small helpers for strokes, waveforms and documents are shared between them. The meter emblem and
 * the card pictures are placed by moving or scaling the context inside a saved state. Making the
 * list draws nothing: a function runs when a caller invokes its picture's draw with a context.
 */
#include "Artwork/OnboardingPictures.h"

#include "Artwork/CardDrawings.h"
#include "Artwork/CardPictures.h"
#include "Artwork/NowPlayingIcon.h"
#include "Artwork/StudioKit.h"
#include "UIKit/Drawing/CGPath.h"
#include "UIKit/Text/IconFont.h"

#include <cmath>

namespace Artwork {

using namespace UIKit;

namespace {

const UIColor kAccent = UIColor::hex(0x327BF6);
constexpr CGSize kPage{300, 220};

// Strokes with round caps and joins, then puts back butt caps and miter joins by hand instead of
// saving the state. A caller that had set another cap or join loses it, and the stroke colour and
// line width stay as set here.
void strokePath(CGContext& context, const CGPath& path, CGFloat width, const UIColor& colour) {
    context.setStrokeColor(colour);
    context.setLineWidth(width);
    context.setLineCap(CGLineCap::round);
    context.setLineJoin(CGLineJoin::round);
    context.addPath(path);
    context.strokePath();
    context.setLineCap(CGLineCap::butt);
    context.setLineJoin(CGLineJoin::miter);
}

// A waveform of `bars` bars across `rect`, louder in the middle.
void drawWaveform(CGContext& context, const CGRect& rect, int bars, const UIColor& colour) {
    const CGFloat step = rect.size.width / bars;
    for (int bar = 0; bar < bars; ++bar) {
        const double t = double(bar) / bars;
        // The envelope runs from 0.25 at the first bar to 1 at the middle and back down, and the
        // ripple below stays between 0.45 and 1, so a bar is never taller than the rect. No random
        // numbers are used, so the same arguments give the same waveform.
        const double envelope = 0.25 + 0.75 * std::sin(t * M_PI);
        const double height = rect.size.height * envelope *
                              (0.45 + 0.55 * std::fabs(std::sin(bar * 2.3) * std::cos(bar * 0.7)));
        CGPath line;
        line.addRoundedRect(
            CGRect{{rect.minX() + bar * step, rect.midY() - height / 2}, {step * 0.55, height}}, step * 0.27);
        context.setFillColor(colour);
        context.addPath(line);
        context.fillPath();
    }
}

// A card as the main screen shows it: a picture, a title bar and the three intensity dots.
void drawMiniCard(CGContext& context, CGPoint origin, CGFloat width, void (*picture)(CGContext&), int lit) {
    // The picture keeps its proportions at the given width, with 26 points added below it for the
    // dots. `lit` counts from 1 at the left; a value outside 1 to 3 leaves all the dots dim.
    const CGFloat scale = width / kCardPictureSize.width;
    const CGRect frame{origin, {width, kCardPictureSize.height * scale + 26}};
    CGPath outline;
    outline.addRoundedRect(frame, 8);
    context.setFillColor(UIColor::white(0, 0.4));
    context.fill(frame.offsetBy(0, 4).insetBy(4, 0));
    context.setFillColor(UIColor::hex(0x151922));
    context.addPath(outline);
    context.fillPath();
    context.saveGState();
    // The clip is set while the context is still in page points, as the outline is. The move and
    // the scale after it are for the picture, which draws from its own origin at full card size.
    context.clip(outline);
    context.translateBy(origin.x, origin.y);
    context.scaleBy(scale, scale);
    picture(context);
    context.restoreGState();
    for (int dot = 1; dot <= 3; ++dot) {
        const CGPoint centre{frame.midX() + (dot - 2) * 16, frame.maxY() - 12};
        context.setFillColor(dot == lit ? kAccent : UIColor::white(1, 0.18));
        context.fillEllipse(CGRect{{centre.x - 4, centre.y - 4}, {8, 8}});
    }
    context.setStrokeColor(UIColor::white(1, 0.12));
    context.setLineWidth(1);
    context.addPath(outline);
    context.strokePath();
}

void drawFingertip(CGContext& context, CGPoint point, bool ripple) {
    if (ripple) {
        for (int ring = 1; ring <= 2; ++ring) {
            CGPath circle;
            circle.addEllipse(CGRect{{point.x - 12.0 * ring - 6, point.y - 12.0 * ring - 6},
                                     {24.0 * ring + 12, 24.0 * ring + 12}});
            strokePath(context, circle, 1.5, UIColor::white(1, 0.5 / ring));
        }
    }
    context.setFillColor(UIColor::white(1, 0.9));
    context.fillEllipse(CGRect{{point.x - 11, point.y - 11}, {22, 22}});
    context.setFillColor(kAccent.withAlphaComponent(0.5));
    context.fillEllipse(CGRect{{point.x - 5, point.y - 5}, {10, 10}});
}

void drawBackground(CGContext& context) {
    const CGSize size = onboardingBackgroundSize();
    context.drawLinearGradient(
        {{UIColor::hex(0x0E1526), 0}, {UIColor::hex(0x09101E), 0.6}, {UIColor::hex(0x04070E), 1}}, {0, 0},
        {0, size.height});
    context.drawRadialGradient({{kAccent.withAlphaComponent(0.45), 0}, {kAccent.withAlphaComponent(0), 1}},
                               {size.width * 0.2, size.height * 0.18}, size.width * 0.9);
    context.drawRadialGradient({{UIColor::hex(0x8E5BFF, 0.28), 0}, {UIColor::hex(0x8E5BFF, 0), 1}},
                               {size.width * 0.95, size.height * 0.62}, size.width * 0.8);
    // Faint equaliser curves sweeping across the screen.
    for (int curve = 0; curve < 5; ++curve) {
        CGPath line;
        const CGFloat base = size.height * (0.55 + curve * 0.05);
        line.moveTo({-10, base});
        // The line starts 10 points left of the canvas and ends at x 396 on a 390 point width, so
        // its round ends fall outside the picture.
        for (CGFloat x = 0; x <= size.width + 10; x += 6) {
            // Swings up to 60 points about its base, damped by a bell curve that is 1 at mid-width
            // and about 0.61 at the edges. Adding `curve` to the phase keeps the five lines from
            // running parallel.
            const double y = base - 60 * std::sin(x / size.width * M_PI * (1.2 + curve * 0.15) + curve) *
                                        std::exp(-std::pow((x - size.width * 0.5) / size.width, 2) * 2);
            line.addLineTo({x, y});
        }
        strokePath(context, line, 1.2, UIColor::white(1, 0.05 + curve * 0.015));
    }
    drawWaveform(context, CGRect{{24, size.height * 0.82}, {size.width - 48, 60}}, 60,
                 UIColor::white(1, 0.06));
}

void drawWelcome(CGContext& context) {
    context.saveGState();
    // The emblem draws from the origin, so the context is moved: 95 plus half of 110 is 150, the
    // middle of the 300 point page.
    context.translateBy(95, 14);
    drawMeterEmblem(context, 110);
    context.restoreGState();
    drawWaveform(context, CGRect{{30, 140}, {240, 60}}, 40, kAccent.withAlphaComponent(0.9));
}

// A document with a waveform on it, filling `page`.
void drawDocument(CGContext& context, const CGRect& page) {
    const CGFloat fold = page.size.width * 0.26;
    CGPath sheet;
    sheet.moveTo({page.minX(), page.minY()});
    sheet.addLineTo({page.maxX() - fold, page.minY()});
    sheet.addLineTo({page.maxX(), page.minY() + fold});
    sheet.addLineTo({page.maxX(), page.maxY()});
    sheet.addLineTo({page.minX(), page.maxY()});
    sheet.closeSubpath();
    context.setFillColor(UIColor::white(1, 0.95));
    context.addPath(sheet);
    context.fillPath();
    drawWaveform(context,
                 CGRect{{page.minX() + page.size.width * 0.13, page.midY() - page.size.height * 0.08},
                        {page.size.width * 0.74, page.size.height * 0.42}},
                 14, kAccent);
}

void drawOpenFile(CGContext& context) {
    // A recording moving into the application.
    drawDocument(context, CGRect{{46, 36}, {92, 120}});
    // Shaft and head are two subpaths of one path, so a single stroke paints them and the
    // translucent white does not build up where they meet.
    CGPath arrow;
    arrow.moveTo({152, 96});
    arrow.addLineTo({196, 96});
    arrow.moveTo({184, 84});
    arrow.addLineTo({198, 96});
    arrow.addLineTo({184, 108});
    strokePath(context, arrow, 5, UIColor::white(1, 0.9));
    context.saveGState();
    context.translateBy(206, 62);
    drawMeterEmblem(context, 72);
    context.restoreGState();
}

void drawSwipePresets(CGContext& context) {
    context.saveGState();
    // The neighbours are drawn first, as the middle card overlaps both: it spans x 70 to 230, over
    // cards that end at 118 and start at 182. The saved state confines the 0.45 alpha to them.
    context.setAlpha(0.45);
    drawMiniCard(context, {8, 44}, 110, drawValveChannel, 2);
    drawMiniCard(context, {182, 44}, 110, drawReelToReel, 2);
    context.restoreGState();
    drawMiniCard(context, {70, 24}, 160, drawMasteringConsole, 2);
    CGPath swipe;
    swipe.moveTo({200, 196});
    swipe.addLineTo({100, 196});
    swipe.moveTo({112, 186});
    swipe.addLineTo({100, 196});
    swipe.addLineTo({112, 206});
    strokePath(context, swipe, 3, UIColor::white(1, 0.85));
}

void drawCompare(CGContext& context) {
    // The bypass button held down, and the stereo meters beside it.
    const CGPoint button{112, 112};
    context.drawRadialGradient({{kAccent.withAlphaComponent(0.5), 0}, {kAccent.withAlphaComponent(0), 1}},
                               button, 90);
    CGPath ring;
    ring.addEllipse(CGRect{{button.x - 46, button.y - 46}, {92, 92}});
    context.setFillColor(UIColor::hex(0x151922));
    context.addPath(ring);
    context.fillPath();
    strokePath(context, ring, 4, kAccent);
    drawLegend(context, "BYPASS", CGRect{{button.x - 40, button.y - 30}, {80, 16}}, 11,
               UIColor::white(1, 0.9), true);
    drawFingertip(context, {button.x + 4, button.y + 14}, true);
    drawLadderMeter(context, CGRect{{214, 34}, {14, 150}}, 20, 0.78, true);
    drawLadderMeter(context, CGRect{{236, 34}, {14, 150}}, 20, 0.66, true);
}

void drawCustomEqualiser(CGContext& context) {
    const CGRect graph{{20, 30}, {260, 150}};
    CGPath frame;
    frame.addRoundedRect(graph, 10);
    context.setFillColor(UIColor::hex(0x151922));
    context.addPath(frame);
    context.fillPath();
    for (int line = 1; line < 4; ++line) {
        context.setFillColor(UIColor::white(1, 0.07));
        context.fill(
            CGRect{{graph.minX(), graph.minY() + line * graph.size.height / 4}, {graph.size.width, 1}});
    }
    const double gains[6] = {0.5, 0.62, 0.4, 0.55, 0.72, 0.6};
    CGPath curve;
    CGPath area;
    for (CGFloat x = graph.minX(); x <= graph.maxX(); x += 2) {
        const double t = (x - graph.minX()) / graph.size.width * 5;
        // t runs from 0 to 5 across the graph. At the right edge it is 5, so the cap of 4 keeps
        // gains[band + 1] inside the six entries and f becomes 1, which lands on the last gain.
        const int band = std::min(4, int(t));
        const double f = t - band;
        // Cosine easing makes the curve level out at each band. At x 46, t is 0.5, blend 0.5 and
        // the gain 0.56, which puts the point at 180 - 84 = 96.
        const double blend = (1 - std::cos(f * M_PI)) / 2;
        const double gain = gains[band] + (gains[band + 1] - gains[band]) * blend;
        const CGPoint point{x, graph.maxY() - gain * graph.size.height};
        // The area starts on the graph's floor so that closing it runs along the bottom, while the
        // curve stays open for stroking.
        if (x == graph.minX()) {
            curve.moveTo(point);
            area.moveTo({x, graph.maxY()});
        }
        curve.addLineTo(point);
        area.addLineTo(point);
    }
    area.addLineTo({graph.maxX(), graph.maxY()});
    area.closeSubpath();
    fillGradient(context, area, {{kAccent.withAlphaComponent(0.45), 0}, {kAccent.withAlphaComponent(0), 1}},
                 {0, graph.minY()}, {0, graph.maxY()});
    strokePath(context, curve, 2.5, kAccent);
    for (int band = 0; band < 6; ++band) {
        const CGPoint handle{graph.minX() + band * graph.size.width / 5,
                             graph.maxY() - gains[band] * graph.size.height};
        // The end handles would be centred on the frame's edge, so they are pulled 10 points
        // inwards, from 20 to 30 and from 280 to 270; their height is unchanged.
        const CGPoint inside{std::clamp(handle.x, graph.minX() + 10, graph.maxX() - 10), handle.y};
        context.setFillColor(UIColor::whiteColor());
        context.fillEllipse(CGRect{{inside.x - 7, inside.y - 7}, {14, 14}});
        context.setFillColor(kAccent);
        context.fillEllipse(CGRect{{inside.x - 3.5, inside.y - 3.5}, {7, 7}});
    }
}

void drawEffects(CGContext& context) {
    // A hall's reflections: a source and the echoes fading away from it.
    const CGPoint source{80, 110};
    for (int ring = 1; ring <= 5; ++ring) {
        CGPath arc;
        // Radii go from 22 to 110 and opacity from 0.84 to 0.2. The widest arc reaches at most x
        // 192 with its stroke, short of the first bar at 196.
        arc.addArc(source, 22.0 * ring, -0.9, 0.9, true);
        strokePath(context, arc, 4, UIColor::hex(0x9B5CF6, 1.0 - ring * 0.16));
    }
    context.setFillColor(UIColor::whiteColor());
    context.fillEllipse(CGRect{{source.x - 10, source.y - 10}, {20, 20}});
    // Delay taps, each quieter.
    for (int tap = 0; tap < 4; ++tap) {
        // Heights fall by a factor of 0.65 a tap: 70, 45.5, about 29.6 and 19.2, each centred on
        // the source's y of 110.
        const CGFloat height = 70 * std::pow(0.65, tap);
        CGPath bar;
        bar.addRoundedRect(CGRect{{196 + tap * 22.0, 110 - height / 2}, {10, height}}, 5);
        context.setFillColor(kAccent.withAlphaComponent(1.0 - tap * 0.2));
        context.addPath(bar);
        context.fillPath();
    }
}

void drawExport(CGContext& context) {
    // The finished master leaving the application: a tray and an arrow, with the file beside it.
    CGPath tray;
    // Left open at the top, with a gap from x 92 to 148 that the arrow at 120 rises through.
    tray.moveTo({92, 92});
    tray.addLineTo({70, 92});
    tray.addLineTo({70, 182});
    tray.addLineTo({170, 182});
    tray.addLineTo({170, 92});
    tray.addLineTo({148, 92});
    strokePath(context, tray, 8, UIColor::white(1, 0.9));
    CGPath arrow;
    arrow.moveTo({120, 140});
    arrow.addLineTo({120, 36});
    arrow.moveTo({96, 60});
    arrow.addLineTo({120, 36});
    arrow.addLineTo({144, 60});
    strokePath(context, arrow, 8, kAccent);
    CGPath badge;
    badge.addEllipse(CGRect{{190, 90}, {70, 70}});
    context.setFillColor(UIColor::hex(0x34C759));
    context.addPath(badge);
    context.fillPath();
    CGPath tick;
    tick.moveTo({207, 126});
    tick.addLineTo({220, 139});
    tick.addLineTo({243, 111});
    strokePath(context, tick, 7, UIColor::whiteColor());
}

void drawStart(CGContext& context) {
    // The two ways in: the Music folder and an audio file on disk.
    for (const CGFloat x : {40.0, 170.0}) {
        CGPath tile;
        tile.addRoundedRect(CGRect{{x, 40}, {90, 120}}, 14);
        context.setFillColor(UIColor::hex(0x151922));
        context.addPath(tile);
        context.fillPath();
        strokePath(context, tile, 2, UIColor::white(1, 0.18));
    }
    // The 64 point icon and the 48 point document are centred on their tiles, at x 85 and 215; the
    // word between them fills the 40 point gap from 130 to 170.
    context.drawImage(iconFontImage(0xF46C, 64, kAccent), CGRect{{53, 68}, {64, 64}});
    drawDocument(context, CGRect{{191, 60}, {48, 64}});
    drawLegend(context, "or", CGRect{{130, 92}, {40, 16}}, 12, UIColor::white(1, 0.6), true);
}

} // namespace

CGSize onboardingBackgroundSize() {
    // Both the picture's canvas and drawBackground read this, so the drawing's proportions follow
    // when it changes.
    return {390, 844};
}

const std::vector<Picture>& onboardingPictures() {
    // Built once, on the first call. The step numbers, not the order of the functions above, tie a
    // drawing to its page: step 4 is the equaliser and step 6 the comparison.
    static const std::vector<Picture> pictures = {
        {"onboarding-background", onboardingBackgroundSize(), drawBackground},
        {"onboarding-step1", kPage, drawWelcome},
        {"onboarding-step2", kPage, drawOpenFile},
        {"onboarding-step3", kPage, drawSwipePresets},
        {"onboarding-step4", kPage, drawCustomEqualiser},
        {"onboarding-step5", kPage, drawEffects},
        {"onboarding-step6", kPage, drawCompare},
        {"onboarding-step7", kPage, drawExport},
        {"onboarding-start", kPage, drawStart},
    };
    return pictures;
}

} // namespace Artwork
