#include "UIKit/Qt/QtBridge.h"

#include <QLinearGradient>
#include <QRadialGradient>

namespace UIKit {

QPen CGContext::Backend::pen() const {
    QPen pen(QtBridge::brush(state.stroke, traits), state.lineWidth);
    pen.setCapStyle(state.cap == CGLineCap::round    ? Qt::RoundCap
                    : state.cap == CGLineCap::square ? Qt::SquareCap
                                                     : Qt::FlatCap);
    pen.setJoinStyle(state.join == CGLineJoin::round   ? Qt::RoundJoin
                     : state.join == CGLineJoin::bevel ? Qt::BevelJoin
                                                       : Qt::MiterJoin);
    if (!state.dash.empty() && state.lineWidth > 0) {
        QList<qreal> pattern;
        for (auto d : state.dash)
            pattern.push_back(std::max(d, 1e-3) / state.lineWidth);
        if (pattern.size() % 2)
            pattern.append(pattern);
        pen.setDashPattern(pattern);
        pen.setDashOffset(state.dashPhase / state.lineWidth);
    }
    return pen;
}

CGContext::CGContext(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
    backend_->painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                     QPainter::SmoothPixmapTransform);
}

CGContext::~CGContext() = default;

void CGContext::saveGState() {
    backend_->saved.push_back(backend_->state);
    backend_->painter.save();
}

void CGContext::restoreGState() {
    if (backend_->saved.empty()) {
        return;
    }
    backend_->state = backend_->saved.back();
    backend_->saved.pop_back();
    backend_->painter.restore();
}

void CGContext::translateBy(CGFloat x, CGFloat y) {
    backend_->painter.translate(x, y);
}
void CGContext::scaleBy(CGFloat sx, CGFloat sy) {
    backend_->painter.scale(sx, sy);
}
void CGContext::rotateBy(CGFloat radians) {
    backend_->painter.rotate(radians * 180.0 / M_PI);
}
void CGContext::concatenate(const CGAffineTransform& t) {
    backend_->painter.setTransform(QtBridge::transform(t), true);
}

void CGContext::setAlpha(CGFloat alpha) {
    backend_->state.alpha = std::clamp(alpha, 0.0, 1.0);
    backend_->painter.setOpacity(backend_->state.alpha);
}
CGFloat CGContext::alpha() const {
    return backend_->state.alpha;
}

bool CGContext::mayDraw(const CGRect& rect) const {
    const QPainter& painter = backend_->painter;
    return !painter.hasClipping() || painter.clipBoundingRect().intersects(QRectF(
                                         rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
}

void CGContext::setFillColor(const UIColor& color) {
    backend_->state.fill = color;
}
void CGContext::setStrokeColor(const UIColor& color) {
    backend_->state.stroke = color;
}
void CGContext::setLineWidth(CGFloat width) {
    backend_->state.lineWidth = width;
}
void CGContext::setLineCap(CGLineCap cap) {
    backend_->state.cap = cap;
}
void CGContext::setLineJoin(CGLineJoin join) {
    backend_->state.join = join;
}
void CGContext::setLineDash(CGFloat phase, const std::vector<CGFloat>& lengths) {
    backend_->state.dash = lengths;
    backend_->state.dashPhase = phase;
}

void CGContext::addPath(const CGPath& path) {
    backend_->currentPath.addPath(QtBridge::path(path));
}

void CGContext::fillPath(bool evenOdd) {
    auto& path = backend_->currentPath;
    path.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    backend_->painter.fillPath(path, QtBridge::brush(backend_->state.fill, backend_->traits));
    path = QPainterPath();
}

void CGContext::strokePath() {
    backend_->painter.strokePath(backend_->currentPath, backend_->pen());
    backend_->currentPath = QPainterPath();
}

void CGContext::strokePartialPath(const CGPath& path, CGFloat start, CGFloat end) {
    const QPainterPath qpath = QtBridge::path(path);
    const qreal length = qpath.length();
    const qreal width = std::max<qreal>(backend_->state.lineWidth, 1e-3);
    if (length <= 0 || end <= start) {
        return;
    }
    // A dash as long as the visible part, offset to where it starts: exact and cheap.
    QPen pen = backend_->pen();
    pen.setDashPattern({std::max<qreal>((end - start) * length / width, 1e-4), (length + 1) / width * 2});
    pen.setDashOffset(-start * length / width);
    backend_->painter.strokePath(qpath, pen);
}

void CGContext::fill(const CGRect& rect) {
    backend_->painter.fillRect(QtBridge::rect(rect), QtBridge::brush(backend_->state.fill, backend_->traits));
}

void CGContext::stroke(const CGRect& rect) {
    QPainterPath p;
    p.addRect(QtBridge::rect(rect));
    backend_->painter.strokePath(p, backend_->pen());
}

void CGContext::fillEllipse(const CGRect& rect) {
    QPainterPath p;
    p.addEllipse(QtBridge::rect(rect));
    backend_->painter.fillPath(p, QtBridge::brush(backend_->state.fill, backend_->traits));
}

void CGContext::clip(const CGRect& rect) {
    backend_->painter.setClipRect(QtBridge::rect(rect), Qt::IntersectClip);
}
void CGContext::clip(const CGPath& path) {
    backend_->painter.setClipPath(QtBridge::path(path), Qt::IntersectClip);
}

namespace {
template <typename Gradient>
void setStops(Gradient& g, const std::vector<CGGradientStop>& stops, const UITraitCollection& traits) {
    for (const auto& s : stops) {
        g.setColorAt(std::clamp(s.location, 0.0, 1.0), QtBridge::color(s.color, traits));
    }
}
} // namespace

void CGContext::drawLinearGradient(const std::vector<CGGradientStop>& stops, CGPoint start, CGPoint end) {
    QLinearGradient g(QtBridge::point(start), QtBridge::point(end));
    setStops(g, stops, backend_->traits);
    auto& p = backend_->painter;
    const QRectF area =
        p.hasClipping() ? p.clipBoundingRect() : p.transform().inverted().mapRect(QRectF(p.viewport()));
    p.fillRect(area, g);
}

void CGContext::drawRadialGradient(const std::vector<CGGradientStop>& stops, CGPoint center, CGFloat radius) {
    QRadialGradient g(QtBridge::point(center), radius);
    setStops(g, stops, backend_->traits);
    auto& p = backend_->painter;
    const QRectF area =
        p.hasClipping() ? p.clipBoundingRect() : p.transform().inverted().mapRect(QRectF(p.viewport()));
    p.fillRect(area, g);
}

void CGContext::drawImage(const UIImage& image, const CGRect& rect, const UIColor* tint) {
    const QColor tintColor = tint ? QtBridge::color(*tint, backend_->traits) : QColor();
    QtBridge::drawImage(backend_->painter, image, QtBridge::rect(rect), tint ? &tintColor : nullptr);
}

void CGContext::setTraits(const UITraitCollection& traits) {
    backend_->traits = traits;
}
const UITraitCollection& CGContext::traits() const {
    return backend_->traits;
}

} // namespace UIKit
