#include "UIKit/Qt/QtBridge.h"

#include "Foundation/ProductIdentity.h"

#include <QApplication>
#include <QFontDatabase>

#include <cmath>

namespace UIKit::QtBridge {

void ensureApplication() {
    if (QCoreApplication::instance()) {
        return;
    }
    static int argc = 1;
    static std::string name = Foundation::ProductIdentity::current().identifier;
    static char* argv[] = {name.data(), nullptr};
    new QApplication(argc, argv); // lives for the rest of the process
}

QColor color(const UIColor& c, const UITraitCollection& traits) {
    const UIColor r = c.resolved(traits);
    return QColor::fromRgbF(static_cast<float>(r.red()), static_cast<float>(r.green()),
                            static_cast<float>(r.blue()), static_cast<float>(r.alpha()));
}

QBrush brush(const UIColor& c, const UITraitCollection& traits) {
    const auto& pattern = c.pattern();
    if (!pattern || !pattern->bitmap())
        return QBrush(color(c, traits));
    QImage tile = pattern->bitmap()->image;
    tile.setDevicePixelRatio(1);
    QBrush textured(tile);
    textured.setTransform(QTransform::fromScale(1 / pattern->scale(), 1 / pattern->scale()));
    return textured;
}

QFont font(const UIFont& f) {
    ensureApplication();
    static const bool hasFamily = QFontDatabase::families().contains(string(f.familyName()));
    QFont font;
    font.setFamilies(hasFamily ? QStringList{string(f.familyName()), "DejaVu Sans"}
                               : QStringList{"DejaVu Sans"});
    font.setWeight(static_cast<QFont::Weight>(f.cssWeight()));
    font.setItalic(f.isItalic());
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Qt's pixel sizes are whole numbers; point sizes keep fractions. Every device we draw on is set
    // to 96 dpi (see prepareDevice), where a Qt point is 96/72 logical pixels.
    font.setPointSizeF(f.pointSize() * 72.0 / kDotsPerInch);
    return font;
}

QPainterPath path(const CGPath& p) {
    QPainterPath out;
    for (const auto& e : p.elements()) {
        switch (e.type) {
        case CGPath::ElementType::moveTo:
            out.moveTo(point(e.points[0]));
            break;
        case CGPath::ElementType::lineTo:
            out.lineTo(point(e.points[0]));
            break;
        case CGPath::ElementType::curveTo:
            out.cubicTo(point(e.points[1]), point(e.points[2]), point(e.points[0]));
            break;
        case CGPath::ElementType::close:
            out.closeSubpath();
            break;
        }
    }
    return out;
}

void prepareDevice(QImage& image) {
    constexpr double metresPerInch = 0.0254;
    image.setDotsPerMeterX(static_cast<int>(std::lround(kDotsPerInch / metresPerInch)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(kDotsPerInch / metresPerInch)));
}

QPaintDevice& measuringDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        prepareDevice(image);
        return image;
    }();
    return device;
}

UIImage imageFromQImage(QImage image, CGFloat scale) {
    if (image.isNull()) {
        return {};
    }
    auto bitmap = std::make_shared<UIImage::Bitmap>();
    bitmap->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    bitmap->image.setDevicePixelRatio(scale);
    return UIImage::fromBitmap(std::move(bitmap), scale);
}

bool isQuarterTurned(UIImageOrientation orientation) {
    switch (orientation) {
    case UIImageOrientation::left:
    case UIImageOrientation::right:
    case UIImageOrientation::leftMirrored:
    case UIImageOrientation::rightMirrored:
        return true;
    default:
        return false;
    }
}

namespace {
// How the stored pixels are turned for display: mirrored left to right first (when asked), then
// turned clockwise by the angle.
struct DisplayTurn {
    bool mirrored;
    double clockwiseDegrees;
};
DisplayTurn displayTurn(UIImageOrientation orientation) {
    switch (orientation) {
    case UIImageOrientation::up:
        return {false, 0};
    case UIImageOrientation::upMirrored:
        return {true, 0};
    case UIImageOrientation::down:
        return {false, 180};
    case UIImageOrientation::downMirrored:
        return {true, 180};
    case UIImageOrientation::right:
        return {false, 90};
    case UIImageOrientation::rightMirrored:
        return {true, 90};
    case UIImageOrientation::left:
        return {false, 270};
    case UIImageOrientation::leftMirrored:
        return {true, 270};
    }
    return {false, 0};
}

QImage tinted(const QImage& source, const QColor& tint) {
    QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(source.devicePixelRatio());
    out.fill(tint);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, source);
    return out;
}
} // namespace

void drawImage(QPainter& painter, const UIImage& image, const QRectF& target, const QColor* tint) {
    if (image.isNull() || image.pixelWidth() == 0 || image.pixelHeight() == 0 || target.isEmpty()) {
        return;
    }
    QImage source = image.bitmap()->image;
    if (tint && image.renderingMode() == UIImageRenderingMode::alwaysTemplate) {
        source = tinted(source, *tint);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!image.isResizable()) {
        const DisplayTurn turn = displayTurn(image.imageOrientation());
        QRectF stored = target;
        if (turn.mirrored || turn.clockwiseDegrees != 0) {
            // The stored pixels are drawn about the target's centre, turned into place.
            const QSizeF size = isQuarterTurned(image.imageOrientation())
                                    ? QSizeF(target.height(), target.width())
                                    : target.size();
            painter.translate(target.center());
            painter.rotate(turn.clockwiseDegrees);
            if (turn.mirrored)
                painter.scale(-1, 1);
            stored = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
        }
        painter.drawImage(stored, source, QRectF(0, 0, source.width(), source.height()));
        painter.restore();
        return;
    }
    // Nine pieces: corners keep their size, edges stretch or tile along one axis, the centre along both.
    const double s = image.scale();
    const UIEdgeInsets caps = image.capInsets();
    const double sx[4] = {0, caps.left * s, source.width() - caps.right * s,
                          static_cast<double>(source.width())};
    const double sy[4] = {0, caps.top * s, source.height() - caps.bottom * s,
                          static_cast<double>(source.height())};
    const double tx[4] = {target.left(), target.left() + caps.left, target.right() - caps.right,
                          target.right()};
    const double ty[4] = {target.top(), target.top() + caps.top, target.bottom() - caps.bottom,
                          target.bottom()};
    const bool tile = image.resizingMode() == UIImageResizingMode::tile;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            const QRectF dst(tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]);
            if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) {
                continue;
            }
            const bool stretchedPiece = col == 1 || row == 1;
            if (tile && stretchedPiece) {
                QImage piece = source.copy(src.toAlignedRect());
                piece.setDevicePixelRatio(s);
                const double pw = col == 1 ? piece.width() / s : dst.width();
                const double ph = row == 1 ? piece.height() / s : dst.height();
                piece = piece.scaled(std::max(1, static_cast<int>(std::lround(pw * s))),
                                     std::max(1, static_cast<int>(std::lround(ph * s))));
                piece.setDevicePixelRatio(s);
                painter.save();
                painter.setClipRect(dst, Qt::IntersectClip);
                for (double y = dst.top(); y < dst.bottom(); y += ph) {
                    for (double x = dst.left(); x < dst.right(); x += pw) {
                        painter.drawImage(QRectF(x, y, pw, ph), piece);
                    }
                }
                painter.restore();
            } else {
                painter.drawImage(dst, source, src);
            }
        }
    }
    painter.restore();
}

} // namespace UIKit::QtBridge
