#include "Velmora_Pro/MainScreen/MainScreenIcons.h"

#include "UIKit/CGPath.h"
#include "UIKit/UIGraphicsImageRenderer.h"

#include <cmath>

namespace MainScreenIcons {

using namespace UIKit;

namespace {

// Each glyph is drawn in a 24 × 24 design grid.
void speaker(CGContext& c) {
    CGPath body;
    body.moveTo({3, 9});
    body.addLineTo({7, 9});
    body.addLineTo({12, 4.5});
    body.addLineTo({12, 19.5});
    body.addLineTo({7, 15});
    body.addLineTo({3, 15});
    body.closeSubpath();
    c.addPath(body);
    c.fillPath();
}

void wave(CGContext& c, CGFloat radius) {
    CGPath arc;
    arc.addArc({12, 12}, radius, -M_PI / 4, M_PI / 4, true);
    c.addPath(arc);
    c.strokePath();
}

void draw(char32_t codePoint, CGContext& c) {
    c.setFillColor(UIColor::whiteColor());
    c.setStrokeColor(UIColor::whiteColor());
    c.setLineWidth(1.8);
    c.setLineCap(CGLineCap::round);
    c.setLineJoin(CGLineJoin::round);
    switch (codePoint) {
    case volumeLow:
        speaker(c);
        wave(c, 3.5);
        break;
    case volumeHigh:
        speaker(c);
        wave(c, 3.5);
        wave(c, 7);
        break;
    case menu:
        for (CGFloat y : {7.0, 12.0, 17.0}) {
            CGPath line;
            line.moveTo({5, y});
            line.addLineTo({19, y});
            c.addPath(line);
            c.strokePath();
        }
        break;
    case share: {
        CGPath box;
        box.moveTo({9, 9.5});
        box.addLineTo({6.5, 9.5});
        box.addLineTo({6.5, 19.5});
        box.addLineTo({17.5, 19.5});
        box.addLineTo({17.5, 9.5});
        box.addLineTo({15, 9.5});
        box.moveTo({12, 14.5});
        box.addLineTo({12, 3.5});
        box.moveTo({8.5, 7});
        box.addLineTo({12, 3.5});
        box.addLineTo({15.5, 7});
        c.addPath(box);
        c.strokePath();
        break;
    }
    case restart: {
        CGPath arrow;
        arrow.addArc({12, 12}, 7, -M_PI * 0.3, M_PI * 1.4, true);
        c.addPath(arrow);
        c.strokePath();
        CGPath head;
        head.moveTo({11.2, 2.6});
        head.addLineTo({9.8, 5});
        head.addLineTo({12.4, 6.6});
        c.addPath(head);
        c.strokePath();
        break;
    }
    case pause:
        c.fill({{6.5, 5}, {3.8, 14}});
        c.fill({{13.7, 5}, {3.8, 14}});
        break;
    case play: {
        CGPath triangle;
        triangle.moveTo({8, 5});
        triangle.addLineTo({19, 12});
        triangle.addLineTo({8, 19});
        triangle.closeSubpath();
        c.addPath(triangle);
        c.fillPath();
        break;
    }
    default:
        break;
    }
}

} // namespace

UIImage image(char32_t codePoint, double size) {
    UIGraphicsImageRenderer renderer({size, size});
    return renderer.image([&](CGContext& c) {
        c.scaleBy(size / 24, size / 24);
        draw(codePoint, c);
    });
}

} // namespace MainScreenIcons
