/*
 * Draws an analogue dial and supplies the needle that a Monitor turns. Loading the nib creates a
 * MonitorFace and passes its needle to the owner; from then on the face sizes and places the
 * needle at each layout, while the Monitor rotates it. Arc, marks and needle share one pivot, and
 * the dial takes its angles from Monitor::needleAngle, so a mark sits where the needle points at
 * that level.
 */
#include "MasteringFrontEnd/Meters/MonitorNib.h"

#include "MasteringFrontEnd/Meters/Monitor.h"

#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UINib.h"
#include "UIKit/Drawing/CGContext.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"

#include <cmath>
#include <string>

namespace OVBasePackage {

using namespace UIKit;

namespace {

// The dial's geometry. The scale arc lies a third of the way down and spans most of the width at
// the needle's widest turns; the pivot lies far below the lower edge, so only the needle's upper
// part shows, as on a studio meter.
constexpr CGFloat scaleTop = 0.36;       // of the height
constexpr CGFloat scaleHalfSpan = 0.42;  // of the width, at the widest turn
constexpr CGFloat needleOverreach = 0.1; // of the height, past the scale
constexpr CGFloat labelDistance = 0.13;  // of the height, outside the scale
constexpr CGFloat needleWidth = 3;
// 6 dB maps to 76, which is already cut to the scale's limit of 70, so it gives the largest angle
// needleAngle can return for a given width.
constexpr double widestLevel = 6; // dB: the needle turns no further

const UIColor& faceColor() {
    static const UIColor color = UIColor::hex(0xF3EAD3);
    return color;
}
const UIColor& inkColor() {
    static const UIColor color = UIColor::hex(0x2B2620);
    return color;
}
const UIColor& hotColor() {
    static const UIColor color = UIColor::hex(0xC8322B);
    return color;
}

struct Mark {
    double db;
    const char* label; // empty for a minor mark
};
constexpr Mark marks[] = {{-20, "-20"}, {-10, "-10"}, {-7, "-7"}, {-5, "-5"}, {-3, "-3"}, {-2, ""},
                          {-1, ""},     {0, "0"},     {1, ""},    {2, ""},    {3, "+3"}};

// The image is drawn once and shared by all dials. The blade tapers from 6 points at the foot to
// 1.2 at the tip, and the image view squeezes it to needleWidth.
UIImage needleImage() {
    static const UIImage image = [] {
        constexpr CGFloat width = 6, length = 200;
        UIGraphicsImageRenderer renderer({width, length}, 2);
        return renderer.image([](CGContext& c) {
            UIBezierPath blade;
            blade.move({width / 2 - 0.6, 0});
            blade.addLine({width / 2 + 0.6, 0});
            blade.addLine({width, length});
            blade.addLine({0, length});
            blade.close();
            c.setFillColor(UIColor::hex(0x1B1B1B));
            c.addPath(blade.cgPath());
            c.fillPath();
        });
    }();
    return image;
}

// The dial: face, scale arc (red above 0 dB), marks and their figures, and the needle above.
class MonitorFace : public UIView {
public:
    MonitorFace() {
        setClipsToBounds(true);
        auto needle = std::make_shared<UIImageView>(needleImage());
        needle->layer().name = "needle";
        addSubview(needle);
        needle_ = needle;
    }

    std::shared_ptr<UIImageView> needle() const { return needle_.lock(); }

    void layoutSubviews() override {
        UIView::layoutSubviews();
        const CGSize size = bounds().size;
        if (const auto needle = needle_.lock()) {
            // The needle's bottom centre sits on the pivot whatever its anchor.
            const CGFloat length = scaleRadius() + size.height * needleOverreach;
            // Bounds and centre are set instead of the frame, because UIKit leaves the frame
            // undefined once the needle carries a rotation.
            needle->layer().setBounds({0, 0, needleWidth, length});
            // A view's centre is the place of its anchor. With the anchor at (0.5, 1), as
            // connectNeedle sets it, that is the pivot itself; with the default (0.5, 0.5) it is
            // half a needle length above.
            const CGPoint anchor = needle->layer().anchorPoint();
            needle->setCenter(
                {pivot().x + (anchor.x - 0.5) * needleWidth, pivot().y - (1 - anchor.y) * length});
        }
        // By default a view stretches its last drawing when its size changes, so the dial has to
        // ask for a new one.
        setNeedsDisplay();
    }

    void draw(const CGRect&) override {
        CGContext* c = UIGraphicsGetCurrentContext();
        if (!c)
            return;
        const CGSize size = bounds().size;
        const CGFloat h = size.height;
        c->setFillColor(faceColor());
        c->addPath(UIBezierPath::roundedRect(bounds(), std::min<CGFloat>(8, h * 0.08)).cgPath());
        c->fillPath();

        const auto angle = [&](double db) { return Monitor::needleAngle(db, size.width); };
        const auto at = [&](double radians, CGFloat radius) {
            // An angle of 0 is straight up and positive angles lean right, matching the needle's
            // rotation; the cosine is subtracted because y grows downwards.
            return CGPoint{pivot().x + radius * std::sin(radians), pivot().y - radius * std::cos(radians)};
        };
        const auto arc = [&](double fromDb, double toDb, const UIColor& color, CGFloat width) {
            UIBezierPath path;
            constexpr int steps = 24;
            for (int i = 0; i <= steps; ++i) {
                // Points are spaced evenly in angle, not in decibels, because the decibel scale is
                // uneven and would bunch them.
                const double a = angle(fromDb) + (angle(toDb) - angle(fromDb)) * i / steps;
                if (i == 0)
                    path.move(at(a, scaleRadius()));
                else
                    path.addLine(at(a, scaleRadius()));
            }
            c->setStrokeColor(color);
            c->setLineWidth(width);
            c->addPath(path.cgPath());
            c->strokePath();
        };
        // This starts at -30 dB, which maps to -80 and is clamped to -70, so the arc begins at the
        // needle's leftmost turn.
        arc(-widestLevel * 5, 0, inkColor(), 1.2);
        arc(0, widestLevel, hotColor(), 3);

        const TextStyle figures{UIFont::systemFont(std::max<CGFloat>(7, h * 0.09)), inkColor(),
                                NSTextAlignment::center};
        for (const Mark& mark : marks) {
            const bool major = mark.label[0] != '\0';
            const double a = angle(mark.db);
            UIBezierPath tick;
            tick.move(at(a, scaleRadius()));
            tick.addLine(at(a, scaleRadius() + h * (major ? 0.08 : 0.045)));
            c->setStrokeColor(mark.db > 0 ? hotColor() : inkColor());
            c->setLineWidth(major ? 1.2 : 0.8);
            c->addPath(tick.cgPath());
            c->strokePath();
            if (!major)
                continue;
            TextStyle style = figures;
            style.color = mark.db > 0 ? hotColor() : inkColor();
            const CGPoint centre = at(a, scaleRadius() + h * labelDistance);
            const CGFloat box = h * 0.3;
            c->drawText(NSAttributedString(mark.label), style,
                        {centre.x - box / 2, centre.y - figures.font.pointSize() * 0.7, box, h * 0.2});
        }
        TextStyle caption = figures;
        caption.font = UIFont::boldSystemFont(std::max<CGFloat>(8, h * 0.12));
        c->drawText(NSAttributedString("dB"), caption, {0, h * 0.6, size.width, h * 0.2});
    }

private:
    // The scale's radius about the pivot: the needle's widest turn reaches across the span.
    CGFloat scaleRadius() const {
        const CGFloat width = bounds().size.width;
        // At 165 points wide the widest angle has a sine of 70 / 215, so the radius is 165 × 0.42
        // / 0.326, about 213 points, and the arc ends 69.3 points to either side of the pivot. A
        // width of zero gives an angle of zero, and the test below then avoids dividing by it.
        const double widest = std::sin(Monitor::needleAngle(widestLevel, width));
        return widest > 0 ? width * scaleHalfSpan / CGFloat(widest) : 0;
    }
    CGPoint pivot() const {
        return {bounds().size.width / 2, bounds().size.height * scaleTop + scaleRadius()};
    }

    // The view tree keeps the needle alive; with a weak reference needle() returns null once the
    // needle is gone.
    std::weak_ptr<UIImageView> needle_;
};

} // namespace

void registerMonitorNib() {
    UINib::registerNib(
        "Monitor", sharedPackageBundle().resourcePath().string(),
        []() -> std::vector<std::shared_ptr<UIView>> { return {std::make_shared<MonitorFace>()}; },
        [](UIResponder& owner, const std::vector<std::shared_ptr<UIView>>& objects) {
            // An owner of another type or an empty list leaves the needle unconnected, without an
            // error.
            auto* monitor = dynamic_cast<Monitor*>(&owner);
            auto* face = objects.empty() ? nullptr : dynamic_cast<MonitorFace*>(objects.front().get());
            if (monitor && face && face->needle())
                monitor->connectNeedle(face->needle());
        });
}

} // namespace OVBasePackage
