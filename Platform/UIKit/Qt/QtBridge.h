#pragma once

// Conversions between the toolkit's value types and Qt's; only for the Qt backend's sources.

#include "UIKit/Drawing/CGContext.h"
#include "UIKit/Drawing/CGPath.h"
#include "UIKit/Drawing/UIColor.h"
#include "UIKit/Drawing/UIImage.h"
#include "UIKit/Text/NSAttributedString.h"
#include "UIKit/Text/UIFont.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <vector>

namespace UIKit {

struct UIImage::Bitmap {
    QImage image; // ARGB32 premultiplied
};

namespace QtBridge {

// Makes sure a QApplication exists (on the calling thread, which must be the main thread).
void ensureApplication();

QColor color(const UIColor& c, const UITraitCollection& traits);
// What paints with the colour: its image for a pattern colour, else the plain colour.
QBrush brush(const UIColor& c, const UITraitCollection& traits);
QFont font(const UIFont& f);
QPainterPath path(const CGPath& p);
inline QRectF rect(const CGRect& r) {
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}
inline QPointF point(CGPoint p) {
    return {p.x, p.y};
}
inline QTransform transform(const CGAffineTransform& t) {
    return {t.a, t.b, t.c, t.d, t.tx, t.ty};
}
inline QString string(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

constexpr double kDotsPerInch = 96;
// Gives an image the resolution fonts are sized for.
void prepareDevice(QImage& image);
// The device text is measured against (same resolution as every image and window we draw on).
QPaintDevice& measuringDevice();

UIImage imageFromQImage(QImage image, CGFloat scale);
// Whether `orientation` turns the stored pixels by a quarter, so that width and height swap.
bool isQuarterTurned(UIImageOrientation orientation);
// Draws `image` into `target` honouring cap insets and tinting template images with `tint`.
void drawImage(QPainter& painter, const UIImage& image, const QRectF& target, const QColor* tint);

} // namespace QtBridge

struct CGContext::Backend {
    explicit Backend(QPainter& p) : painter(p) {}
    struct State {
        UIColor fill = UIColor::blackColor();
        UIColor stroke = UIColor::blackColor();
        CGFloat lineWidth = 1;
        CGLineCap cap = CGLineCap::butt;
        CGLineJoin join = CGLineJoin::miter;
        std::vector<CGFloat> dash;
        CGFloat dashPhase = 0;
        CGFloat alpha = 1;
    };
    QPainter& painter;
    QPainterPath currentPath;
    State state;
    std::vector<State> saved;
    UITraitCollection traits;

    QPen pen() const;
};

} // namespace UIKit
