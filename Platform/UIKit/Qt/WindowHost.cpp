#include "UIKit/Qt/WindowHost.h"

#include "Foundation/ProductIdentity.h"

#include "Foundation/Clock.h"
#include "UIKit/Events/WindowEvents.h"
#include "UIKit/Qt/QtBridge.h"
#include "UIKit/Views/CARenderer.h"
#include "UIKit/Views/ToolTip.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMimeData>
#include <QToolTip>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace UIKit {

namespace {

std::string keyName(const QKeyEvent& e) {
    switch (e.key()) {
    case Qt::Key_Up:
        return UIKeyInput::upArrow;
    case Qt::Key_Down:
        return UIKeyInput::downArrow;
    case Qt::Key_Left:
        return UIKeyInput::leftArrow;
    case Qt::Key_Right:
        return UIKeyInput::rightArrow;
    case Qt::Key_Escape:
        return UIKeyInput::escape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return UIKeyInput::returnKey;
    case Qt::Key_Backspace:
        return UIKeyInput::backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // Shift+Tab, with its Shift among the modifiers
        return UIKeyInput::tab;
    case Qt::Key_Delete:
        return UIKeyInput::deleteKey;
    case Qt::Key_F2:
        return UIKeyInput::f2;
    default:
        break;
    }
    if (e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z)
        return std::string(1, static_cast<char>('a' + (e.key() - Qt::Key_A)));
    if (e.key() >= Qt::Key_Space && e.key() < Qt::Key_A)
        return std::string(1, static_cast<char>(e.key()));
    return e.text().toStdString();
}

std::uint32_t modifiers(Qt::KeyboardModifiers m) {
    std::uint32_t flags = 0;
    if (m & Qt::ShiftModifier)
        flags |= UIKeyModifierShift;
    if (m & Qt::ControlModifier)
        flags |= UIKeyModifierCommand; // the desktop's command key
    if (m & Qt::AltModifier)
        flags |= UIKeyModifierAlternate;
    if (m & Qt::MetaModifier)
        flags |= UIKeyModifierControl;
    return flags;
}

} // namespace

struct UIWindow::Host::Widget : QWidget {
    explicit Widget(UIWindow& w) : window(w) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_AcceptTouchEvents);
        setFocusPolicy(Qt::StrongFocus);
        // A pointer resting without a button pressed shows tool tips, also while the window is not
        // the active one.
        setMouseTracking(true);
        setAttribute(Qt::WA_AlwaysShowToolTips);
        applyMinimumSize(window.minimumSize());
        setAcceptDrops(true);
        const CGRect b = window.bounds();
        resize(static_cast<int>(std::lround(b.size.width)), static_cast<int>(std::lround(b.size.height)));
        animationTimer.setSingleShot(true);
        // The next frame of running animations repaints only what they change.
        QObject::connect(&animationTimer, &QTimer::timeout, this, [this] { update(animatedArea); });
        window.layer().setDisplayObserver([this](const CGRect* area) {
            fade.layer = nullptr; // something changed: the pictures of a fade are drawn again
            if (!area) {
                update();
                return;
            }
            update(QRect(static_cast<int>(std::floor(area->minX())) - 1,
                         static_cast<int>(std::floor(area->minY())) - 1,
                         static_cast<int>(std::ceil(area->size.width)) + 3,
                         static_cast<int>(std::ceil(area->size.height)) + 3));
        });
    }
    ~Widget() override { window.layer().setDisplayObserver(nullptr); }

    // The window's own minimum, and never less than a size at which a window still shows something.
    void applyMinimumSize(CGSize size) {
        setMinimumSize(std::max(200, static_cast<int>(std::ceil(size.width))),
                       std::max(150, static_cast<int>(std::ceil(size.height))));
    }

    void syncScale() {
        const double dpr = devicePixelRatioF();
        const CGFloat scale = dpr >= 1.5 ? 2 : 1;
        if (window.screenScale() != scale)
            window.setScreenScale(scale);
    }

    // Draws the layer tree into the frame kept from the last paint, within `region` only, and
    // shows that part of it. While one layer fades and nothing else changes, its frames are made
    // from two pictures drawn once: everything else, and the layer itself at full opacity.
    void paintEvent(QPaintEvent* event) override {
        syncScale();
        const double dpr = devicePixelRatioF();
        const QSize pixels(static_cast<int>(std::ceil(width() * dpr)),
                           static_cast<int>(std::ceil(height() * dpr)));
        QRegion region = event->region();
        if (frame.size() != pixels || frame.devicePixelRatio() != dpr) {
            frame = newPicture(pixels, dpr);
            fade.layer = nullptr;
            region = rect();
        }
        const double now = Foundation::Clock::currentTime();
        if (fade.layer) {
            // Nothing has changed since the pictures were drawn (a change drops them), so the
            // layout stands and only the fading layer's opacity moved.
            QPainter painter(&frame);
            painter.setClipRegion(region);
            const QRectF changed = region.boundingRect();
            painter.drawImage(changed, fade.rest, QRectF(changed.topLeft() * dpr, changed.size() * dpr));
            painter.setTransform(fade.toWindow);
            painter.setOpacity(fade.aboveOpacity * fade.layer->presented<double>("opacity", now));
            painter.drawImage(fade.box, fade.layerPicture);
        } else {
            window.layoutIfNeeded();
            draw(frame, region, now);
            if (const CALayer* fading = window.layer().soleFadingLayer(now))
                keepFade(*fading, pixels, dpr, now);
        }
        {
            QPainter screen(this);
            screen.setClipRegion(region);
            const QRectF shown = region.boundingRect();
            screen.drawImage(shown, frame, QRectF(shown.topLeft() * dpr, shown.size() * dpr));
        }
        const CGRect area = fade.layer ? fade.area : window.layer().runningAnimationArea(now);
        if (area.isEmpty())
            return;
        animatedArea = QRect(static_cast<int>(std::floor(area.minX())) - 2,
                             static_cast<int>(std::floor(area.minY())) - 2,
                             static_cast<int>(std::ceil(area.size.width)) + 5,
                             static_cast<int>(std::ceil(area.size.height)) + 5);
        // A fade over an unchanged picture changes only an opacity, smoothly enough at 25 frames
        // a second, which keeps a window that only pulses a hint nearly idle.
        animationTimer.start(fade.layer ? 40 : 16);
    }

    static QImage newPicture(QSize pixels, double dpr) {
        QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
        QtBridge::prepareDevice(picture);
        picture.setDevicePixelRatio(dpr);
        return picture;
    }

    // The layer tree as presented at `now`, within `region` of `picture`, leaving out `omitted`.
    void draw(QImage& picture, const QRegion& region, double now, const CALayer* omitted = nullptr) {
        QPainter painter(&picture);
        painter.setClipRegion(region);
        painter.fillRect(region.boundingRect(), Qt::white);
        CGContext context(std::make_unique<CGContext::Backend>(painter));
        context.setTraits(window.traitCollection());
        renderLayerTree(context, window.layer(), now, omitted);
    }

    // Draws the two pictures a fade of `layer` is made from.
    void keepFade(const CALayer& layer, QSize pixels, double dpr, double now) {
        fade.rest = newPicture(pixels, dpr);
        draw(fade.rest, rect(), now, &layer);
        CGAffineTransform toWindow;
        double aboveOpacity = 1;
        for (const CALayer* l = &layer; l->superlayer(); l = l->superlayer()) {
            toWindow = toWindow.concatenating(l->transformToSuperlayer());
            aboveOpacity *= l->superlayer()->presented<double>("opacity", now);
        }
        const CGRect rootBounds = window.layer().bounds();
        toWindow = toWindow.concatenating(
            CGAffineTransform::translation(-rootBounds.origin.x, -rootBounds.origin.y));
        const CGRect box = layer.subtreeBounds().insetBy(-8, -8);
        const CGRect bounds = layer.bounds();
        fade.layerPicture = newPicture(QSize(static_cast<int>(std::ceil(box.size.width * dpr)),
                                             static_cast<int>(std::ceil(box.size.height * dpr))),
                                       dpr);
        fade.layerPicture.fill(Qt::transparent);
        {
            QPainter painter(&fade.layerPicture);
            CGContext context(std::make_unique<CGContext::Backend>(painter));
            context.setTraits(window.traitCollection());
            context.translateBy(bounds.origin.x - box.origin.x, bounds.origin.y - box.origin.y);
            renderOpaqueLayerTree(context, const_cast<CALayer&>(layer), now);
        }
        fade.box = QRectF(box.origin.x, box.origin.y, box.size.width, box.size.height);
        fade.toWindow = QtBridge::transform(toWindow);
        fade.area = toWindow.apply(box);
        fade.aboveOpacity = aboveOpacity;
        fade.layer = &layer;
    }

    void resizeEvent(QResizeEvent*) override {
        window.setFrame({0, 0, static_cast<CGFloat>(width()), static_cast<CGFloat>(height())});
        window.layoutIfNeeded();
    }

    CGPoint at(const QPointF& p) const { return {p.x(), p.y()}; }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            window.sendTouch(UITouchPhase::began, at(e->position()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton)
            window.sendTouch(UITouchPhase::moved, at(e->position()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            window.sendTouch(UITouchPhase::ended, at(e->position()));
    }
    void wheelEvent(QWheelEvent* e) override {
        // A touchpad reports pixels; a mouse wheel eighths of a degree, 120 a notch. Both count
        // positive for the content moving back (up, left), the opposite of the toolkit's delta.
        const QPoint pixels = e->pixelDelta();
        const QPoint angle = e->angleDelta();
        const CGPoint delta = !pixels.isNull() ? CGPoint{-CGFloat(pixels.x()), -CGFloat(pixels.y())}
                                               : CGPoint{-angle.x() / 120.0 * UIScrollWheelNotch,
                                                         -angle.y() / 120.0 * UIScrollWheelNotch};
        if (window.sendScrollWheel(at(e->position()), delta))
            e->accept();
        else
            e->ignore();
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::TouchBegin || e->type() == QEvent::TouchUpdate ||
            e->type() == QEvent::TouchEnd || e->type() == QEvent::TouchCancel) {
            auto* touch = static_cast<QTouchEvent*>(e);
            for (const auto& point : touch->points()) {
                // Touch identifiers stay clear of the mouse's (0).
                const int id = point.id() + 1;
                UITouchPhase phase = UITouchPhase::moved;
                if (point.state() == QEventPoint::Pressed)
                    phase = UITouchPhase::began;
                else if (point.state() == QEventPoint::Released)
                    phase = UITouchPhase::ended;
                else if (point.state() == QEventPoint::Stationary)
                    continue;
                if (e->type() == QEvent::TouchCancel)
                    phase = UITouchPhase::cancelled;
                window.sendTouch(phase, at(point.position()), id);
            }
            e->accept();
            return true;
        }
        if (e->type() == QEvent::ToolTip) {
            showToolTip(*static_cast<QHelpEvent*>(e));
            return true;
        }
        return QWidget::event(e);
    }
    // The pointer rests: the tip of the view under it, kept while the pointer stays on that view.
    void showToolTip(QHelpEvent& e) {
        if (const auto tip = toolTipAt(window, at(e.pos()))) {
            const QRect area = QtBridge::rect(tip->area).toAlignedRect();
            QToolTip::showText(e.globalPos(), QtBridge::string(tip->text), this, area);
        } else {
            QToolTip::hideText();
            e.ignore();
        }
    }
    void closeEvent(QCloseEvent* e) override {
        if (WindowEvents::shouldClose(window))
            e->accept();
        else
            e->ignore();
    }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::WindowStateChange) {
            const bool minimized = windowState() & Qt::WindowMinimized;
            if (minimized != wasMinimized) {
                wasMinimized = minimized;
                if (minimized)
                    WindowEvents::didMinimize(window);
                else
                    WindowEvents::didRestore(window);
            }
        } else if (e->type() == QEvent::ActivationChange) {
            if (isActiveWindow())
                WindowEvents::didActivate(window);
            else if (embedded)
                activateWindow(); // see enterParent()
            else
                WindowEvents::didDeactivate(window);
        }
        QWidget::changeEvent(e);
    }
    static std::vector<std::string> droppedURLs(const QMimeData* data) {
        std::vector<std::string> urls;
        if (data && data->hasUrls())
            for (const auto& url : data->urls())
                urls.push_back(url.toString(QUrl::FullyEncoded).toStdString());
        return urls;
    }
    static CGPoint dropPoint(const QDropEvent* e) { return {e->position().x(), e->position().y()}; }
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (WindowEvents::canAcceptDrop(window, dropPoint(e), droppedURLs(e->mimeData())))
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (WindowEvents::canAcceptDrop(window, dropPoint(e), droppedURLs(e->mimeData())))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dropEvent(QDropEvent* e) override {
        if (WindowEvents::performDrop(window, dropPoint(e), droppedURLs(e->mimeData())))
            e->acceptProposedAction();
    }
    void keyPressEvent(QKeyEvent* e) override {
        UIKeyPress press{keyName(*e), e->text().toStdString(), modifiers(e->modifiers())};
        if (!window.sendKey(press))
            QWidget::keyPressEvent(e);
    }

    UIWindow& window;
    QTimer animationTimer;
    QRect animatedArea;
    QImage frame; // what the window shows, kept so a repaint can redraw a part of it
    struct {
        const CALayer* layer = nullptr; // the fading layer the pictures are of, if any
        QImage rest, layerPicture;
        QRectF box;  // where layerPicture lies, in the layer's bounds coordinates
        CGRect area; // the same in the window
        QTransform toWindow;
        double aboveOpacity = 1;
    } fade;
    bool wasMinimized = false;
    bool embedded = false; // a child of another program's window
};

UIWindow::Host::Host(UIWindow& window, const std::string& title) {
    QtBridge::ensureApplication();
    widget = std::make_unique<Widget>(window);
    widget->setWindowTitle(
        QtBridge::string(title.empty() ? Foundation::ProductIdentity::current().name : title));
}

UIWindow::Host::~Host() {
    // The widget's native window is a child of the foreign one: it goes first.
    embedding.reset();
    widget.reset();
    foreignParent.reset();
}

void UIWindow::Host::show() {
    widget->show();
    widget->raise();
    widget->activateWindow();
}

namespace {

// How the X window `id` shows: off screen, on screen (mapped, and every window above it too) but
// smaller than `width` x `height`, or on screen at that size or larger.
enum class Showing { off, smaller, atSize };
Showing showing(std::uintptr_t id, int width, int height) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return Showing::atSize;
    const auto window = static_cast<xcb_window_t>(id);
    const auto attributesAsked = xcb_get_window_attributes(connection, window);
    const auto geometryAsked = xcb_get_geometry(connection, window);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, attributesAsked, nullptr);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, geometryAsked, nullptr);
    Showing shows = Showing::off;
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && geometry)
        shows = geometry->width >= width && geometry->height >= height ? Showing::atSize : Showing::smaller;
    std::free(attributes);
    std::free(geometry);
    return shows;
}

// How often an embedded window looks at its parent, and how long at most it waits for the parent
// to show at its size, from the embedding and again from asking the host for the size.
constexpr int parentPollMilliseconds = 10;
constexpr double parentPatienceSeconds = 2;

} // namespace

// The window is made at once, so that the other program can be told its id, but enters the
// parent only once the parent is on screen at the window's size. A host that sizes its container
// by our window (as GTK's socket does) resizes the container only at a layout that finds the
// container on screen and our window not yet inside it: the container can come on screen at a
// default size, and entered then, it keeps that size for good. So a parent that comes on screen
// smaller has the host asked once for the size (`askForSize`), which makes the host lay it out
// again, and is entered when it has grown, or once the patience runs out.
bool UIWindow::Host::embed(std::uintptr_t parent, std::function<void()> askForSize) {
    if (!parent)
        return false;
    foreignParent.reset(QWindow::fromWinId(static_cast<WId>(parent)));
    if (!foreignParent)
        return false;
    // In a host's window the screen shows no tool tips: hosts label a plug-in's controls their own
    // way, and with our tips on, the host walk's clicks on the screen were missed now and then.
    widget->setMouseTracking(false);
    widget->setAttribute(Qt::WA_AlwaysShowToolTips, false);
    widget->setAttribute(Qt::WA_NativeWindow);
    widget->winId(); // makes the native window, so that it can be given its parent
    if (!widget->windowHandle())
        return false;
    const auto parentShows = [this, parent] { return showing(parent, widget->width(), widget->height()); };
    if (parentShows() == Showing::atSize) {
        enterParent();
        return true;
    }
    embedding = std::make_unique<QTimer>();
    double deadline = Foundation::Clock::currentTime() + parentPatienceSeconds;
    QObject::connect(embedding.get(), &QTimer::timeout, widget.get(),
                     [this, parentShows, askForSize = std::move(askForSize), deadline]() mutable {
                         const Showing shows = parentShows();
                         if (shows == Showing::smaller && askForSize) {
                             deadline = Foundation::Clock::currentTime() + parentPatienceSeconds;
                             std::exchange(askForSize, nullptr)();
                             return;
                         }
                         if (shows == Showing::atSize || Foundation::Clock::currentTime() >= deadline) {
                             embedding->stop();
                             enterParent();
                         }
                     });
    embedding->start(parentPollMilliseconds);
    return true;
}

// Inside another program's window the widget stays the toolkit's active window. Qt asks the
// parent for the keyboard focus at a click into a child of a foreign window that it does not hold
// active, with an embedding message only a socket of that protocol understands; a host's window
// the screen is merely a child of (GTK's plug among them) refuses the message with a warning.
// Active, the window is clicked as any child window is.
void UIWindow::Host::enterParent() {
    widget->windowHandle()->setParent(foreignParent.get());
    widget->move(0, 0);
    widget->embedded = true;
    widget->show();
    widget->activateWindow();
}

void UIWindow::Host::resize(int width, int height) {
    if (widget->width() != width || widget->height() != height)
        widget->resize(width, height);
}

void UIWindow::Host::setMinimumSize(CGSize size) {
    widget->applyMinimumSize(size);
}

std::uintptr_t UIWindow::Host::nativeWindow() const {
    return widget->windowHandle() ? static_cast<std::uintptr_t>(widget->winId()) : 0;
}

void UIWindow::Host::update() {
    widget->update();
}

void UIWindow::Host::setTitle(const std::string& title) {
    widget->setWindowTitle(QtBridge::string(title));
}

} // namespace UIKit
