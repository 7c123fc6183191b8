/*
 * Keeps a tree of layers whose animatable properties sit in one map of typed values, and works out
 * what they show at a given time. The property setters go through setValue, which stores the model
 * value at once and, when the delegate returns an action, adds an animation beside it.
 * presentationValue lays the running animations over the model without changing it. Redraw
 * requests climb superlayer_ from layer to layer until one has a display observer, so a change
 * that moves or detaches a layer has to report the old place before it happens.
 */
#include "UIKit/Views/CALayer.h"

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace UIKit {

// Held by shared pointer so the end timer set in addAnimation can watch it weakly and recognise
// this very run, even when its key has since been given to another animation.
struct CALayer::Running {
    std::string key;
    CABasicAnimation animation; // beginTime and fromValue resolved
};

// The keys and value types declared here decide what setValue accepts later: it ignores a key
// missing from the map or a value of another type. The typed getters rely on this when they unpack
// a value.
CALayer::CALayer() {
    declare("bounds", CGRect{});
    declare("position", CGPoint{});
    declare("transform", CGAffineTransform{});
    declare("opacity", 1.0);
    declare("backgroundColor", UIColor::clearColor());
    declare("cornerRadius", 0.0);
    declare("borderWidth", 0.0);
    declare("borderColor", UIColor::blackColor());
}

CALayer::~CALayer() {
    for (auto& sub : sublayers_) {
        sub->superlayer_ = nullptr;
    }
}

// The position stays put, so the layer itself shifts: for one 100 wide at x 200, going from anchor
// 0.5 to 0 moves its left edge from 150 to 200. Both places need drawing again.
void CALayer::setAnchorPoint(CGPoint anchor) {
    if (anchor == anchorPoint_)
        return;
    setNeedsDisplay(); // where it was
    anchorPoint_ = anchor;
    setNeedsDisplay();
}

// The box around the transformed bounds, from model values. The bounds origin is left out because
// it cancels against the anchor. For a 40 by 20 layer at position (100, 100) with a centre anchor
// and a quarter turn, local is (-20, -10, 40, 20), moved is (-10, -20, 20, 40) and the frame (90,
// 80, 20, 40).
CGRect CALayer::frame() const {
    const CGRect b = bounds();
    const CGRect local{-anchorPoint_.x * b.size.width, -anchorPoint_.y * b.size.height, b.size.width,
                       b.size.height};
    const CGRect moved = affineTransform().apply(local);
    return moved.offsetBy(position().x, position().y);
}

namespace {

// The bounds size that `t` turns into a box of `size` (the box around the transformed bounds is
// |a|w + |c|h wide and |b|w + |d|h high); nothing when no size does, as for a turn by 45°.
std::optional<CGSize> untransformedSize(const CGAffineTransform& t, CGSize size) {
    // Signs do not matter to a surrounding box, so mirrored transforms solve like plain ones. A
    // quarter turn gives a = d = 0 and b = c = 1, determinant -1, so a box of 100 by 50 yields a
    // width of 50 and a height of 100.
    const CGFloat a = std::abs(t.a), b = std::abs(t.b), c = std::abs(t.c), d = std::abs(t.d);
    const CGFloat determinant = a * d - b * c;
    if (std::abs(determinant) < 1e-9)
        return std::nullopt;
    const CGFloat width = (d * size.width - c * size.height) / determinant;
    const CGFloat height = (a * size.height - b * size.width) / determinant;
    // The equations may hold only with a negative side: a 30° turn cannot fill a box of 100 by 10,
    // as the height would come to about -83. Tiny negatives are rounding and become 0 below.
    if (width < -1e-9 || height < -1e-9)
        return std::nullopt;
    return CGSize{std::max<CGFloat>(0, width), std::max<CGFloat>(0, height)};
}

} // namespace

void CALayer::setFrame(const CGRect& frame) {
    const CGRect f = frame.standardized();
    CGRect b = bounds();
    // With a transform the frame is the box the transformed bounds cover; the bounds keep their
    // size only when no size covers exactly that box.
    if (const auto size = affineTransform().isIdentity() ? std::optional(f.size)
                                                         : untransformedSize(affineTransform(), f.size)) {
        // Only the size changes; the bounds origin, which shifts the content shown, is kept.
        b.size = *size;
        setBounds(b);
    }
    setPosition({f.origin.x + anchorPoint_.x * f.size.width, f.origin.y + anchorPoint_.y * f.size.height});
}

void CALayer::setZPosition(double z) {
    if (z == zPosition_)
        return;
    zPosition_ = z;
    setNeedsDisplay();
}

void CALayer::setHidden(bool hidden) {
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    // subtreeBounds checks hidden_ on sublayers, not on the layer asked, so the full area is
    // reported both when hiding and when showing.
    setNeedsDisplay();
}

void CALayer::setMasksToBounds(bool masks) {
    if (masks == masksToBounds_)
        return;
    masksToBounds_ = masks;
    setNeedsDisplay();
}

void CALayer::setContents(const UIImage& image) {
    contents_ = image;
    setNeedsDisplay();
}

void CALayer::setContentsGravity(CALayerContentsGravity g) {
    contentsGravity_ = g;
    setNeedsDisplay();
}

void CALayer::addSublayer(std::shared_ptr<CALayer> layer) {
    insertSublayer(std::move(layer), sublayers_.size());
}

void CALayer::insertSublayer(std::shared_ptr<CALayer> layer, std::size_t index) {
    if (!layer || layer.get() == this) {
        return;
    }
    if (layer->superlayer_ == this) {
        auto it = std::find(sublayers_.begin(), sublayers_.end(), layer);
        const auto current = static_cast<std::size_t>(it - sublayers_.begin());
        sublayers_.erase(it);
        // Erasing shifts what follows one place down. Moving A to index 2 in A, B, C leaves B, C,
        // so the index becomes 1 and the result is B, A, C.
        if (index > current)
            --index;
    } else {
        layer->removeFromSuperlayer();
    }
    layer->superlayer_ = this;
    CALayer& inserted = *layer;
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(std::min(index, sublayers_.size())),
                      std::move(layer));
    inserted.setNeedsDisplay();
}

void CALayer::insertSublayerBelow(std::shared_ptr<CALayer> layer, const CALayer* sibling) {
    auto it =
        std::find_if(sublayers_.begin(), sublayers_.end(), [&](const auto& l) { return l.get() == sibling; });
    insertSublayer(std::move(layer),
                   it == sublayers_.end() ? 0 : static_cast<std::size_t>(it - sublayers_.begin()));
}

// With an unknown sibling the layer goes to the end; insertSublayer corrects the index when the
// layer already stands before the sibling in the same list.
void CALayer::insertSublayerAbove(std::shared_ptr<CALayer> layer, const CALayer* sibling) {
    auto it =
        std::find_if(sublayers_.begin(), sublayers_.end(), [&](const auto& l) { return l.get() == sibling; });
    insertSublayer(std::move(layer), it == sublayers_.end()
                                         ? sublayers_.size()
                                         : static_cast<std::size_t>(it - sublayers_.begin()) + 1);
}

void CALayer::removeFromSuperlayer() {
    CALayer* parent = superlayer_;
    if (!parent) {
        return;
    }
    // The superlayer may hold the last reference, and superlayer_ is still written after the
    // erase. shared_from_this needs the layer to be owned by a shared pointer.
    auto keepAlive = shared_from_this();
    setNeedsDisplay(); // where it was shown
    auto& siblings = parent->sublayers_;
    siblings.erase(
        std::remove_if(siblings.begin(), siblings.end(), [&](const auto& l) { return l.get() == this; }),
        siblings.end());
    superlayer_ = nullptr;
}

CAValue CALayer::valueForKey(const std::string& key) const {
    if (key == "transform.rotation" || key == "transform.rotation.z") {
        const auto t = affineTransform();
        return std::atan2(t.b, t.a);
    }
    if (key == "transform.scale") {
        const auto t = affineTransform();
        return std::hypot(t.a, t.b);
    }
    if (key == "transform.translation.x")
        return affineTransform().tx;
    if (key == "transform.translation.y")
        return affineTransform().ty;
    return values_.at(key);
}

// Component keys are rewritten as a change of the whole transform, so the delegate is asked about
// "transform" and the map holds a single matrix. They expect a double; std::get throws on another
// type.
void CALayer::setValue(const std::string& key, const CAValue& value) {
    if (key == "transform.rotation" || key == "transform.rotation.z") {
        setValue("transform", CGAffineTransform::rotation(std::get<double>(value)));
        return;
    }
    if (key == "transform.scale") {
        const double s = std::get<double>(value);
        setValue("transform", CGAffineTransform::scale(s, s));
        return;
    }
    if (key == "transform.translation.x" || key == "transform.translation.y") {
        CGAffineTransform t = affineTransform();
        (key == "transform.translation.x" ? t.tx : t.ty) = std::get<double>(value);
        setValue("transform", t);
        return;
    }
    auto it = values_.find(key);
    if (it == values_.end() || it->second.index() != value.index()) {
        return;
    }
    // A change of where the layer is shows it elsewhere: where it was is drawn again too.
    const bool moves = key == "position" || key == "bounds" || key == "transform";
    if (delegate_) {
        // What is on screen now, taken before the model changes. The delegate gets it for its
        // action, because addAnimation fills in a missing fromValue only after the new value is
        // stored and could then find the new one.
        const CAValue from = presentationValue(key);
        if (auto action = delegate_->actionForLayer(*this, key, from)) {
            if (moves)
                setNeedsDisplay();
            it->second = value;
            // Each animated change runs to its own end, so overlapping changes get keys of their own.
            static unsigned long long serial = 0;
            addAnimation(*action, key + "#" + std::to_string(++serial));
            setNeedsDisplay();
            return;
        }
    }
    // A value set again as it was changes nothing on screen.
    if (it->second == value)
        return;
    if (moves)
        setNeedsDisplay();
    it->second = value;
    setNeedsDisplay();
}

// Starts from the model and lets matching animations overwrite it in the order they were added, so
// of those with the same key path the latest showing one wins. An animation without a toValue
// heads for the current model value; one whose progressAt gives nothing is skipped.
CAValue CALayer::presentationValue(const std::string& key, std::optional<double> time) const {
    const double now = time.value_or(Foundation::Clock::currentTime());
    const bool isTransform = key == "transform";
    CAValue value = valueForKey(key);
    // The transform's components (scale, then rotation, then translation), each replaced by an
    // animation of it that shows at `now`.
    bool componentShown = false;
    double scale = std::get<double>(valueForKey("transform.scale"));
    double rotation = std::get<double>(valueForKey("transform.rotation"));
    double tx = std::get<double>(valueForKey("transform.translation.x"));
    double ty = std::get<double>(valueForKey("transform.translation.y"));
    for (const auto& running : animations_) {
        const auto& a = running->animation;
        double* component = a.keyPath == "transform.rotation" || a.keyPath == "transform.rotation.z"
                                ? &rotation
                            : a.keyPath == "transform.scale"         ? &scale
                            : a.keyPath == "transform.translation.x" ? &tx
                            : a.keyPath == "transform.translation.y" ? &ty
                                                                     : nullptr;
        if (a.keyPath != key && !(isTransform && component)) {
            continue;
        }
        const auto progress = a.progressAt(now);
        if (!progress) {
            continue;
        }
        const CAValue to = a.toValue ? *a.toValue : valueForKey(a.keyPath);
        const CAValue shown = interpolate(a.fromValue.value_or(to), to, *progress);
        if (isTransform && component) {
            if (const double* number = std::get_if<double>(&shown)) {
                *component = *number;
                componentShown = true;
            }
        } else {
            value = shown;
        }
    }
    if (componentShown) {
        // Scale comes first so the translation is not enlarged: with scale 2, no turn and tx 10,
        // the point (1, 0) goes to (2, 0) and then to (12, 0).
        value = CGAffineTransform::scale(scale, scale)
                    .concatenating(CGAffineTransform::rotation(rotation))
                    .concatenating(CGAffineTransform::translation(tx, ty));
    }
    return value;
}

void CALayer::addAnimation(const CABasicAnimation& animation, const std::string& key) {
    if (animation.keyPath.empty()) {
        return;
    }
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        if (animations_[i]->key == key) {
            detachAnimation(i, false);
            break;
        }
    }
    const double now = Foundation::Clock::currentTime();
    auto running = std::make_shared<Running>(Running{key, animation});
    auto& a = running->animation;
    if (a.beginTime <= 0) {
        a.beginTime = now;
    }
    if (!a.fromValue) {
        // Read before the animation is listed, so it continues from what the others show: with
        // opacity drawn at 0.4 on its way to 1, a new fade starts at 0.4. An animation just
        // replaced under this key no longer counts.
        a.fromValue = presentationValue(a.keyPath, now);
    }
    animations_.push_back(running);
    const double end = a.beginTime + a.activeDuration();
    // An endless animation has no end to wait for and stays until it is removed.
    if (std::isfinite(end)) {
        // Weak pointers let the layer or the animation go before the timer fires; the callback
        // then does nothing.
        std::weak_ptr<CALayer> weakLayer = weak_from_this();
        std::weak_ptr<Running> weakRunning = running;
        Foundation::RunLoop::main().post(
            [weakLayer, weakRunning] {
                auto layer = weakLayer.lock();
                auto run = weakRunning.lock();
                if (!layer || !run) {
                    return;
                }
                auto& list = layer->animations_;
                auto it = std::find(list.begin(), list.end(), run);
                if (it == list.end()) {
                    return;
                }
                if (run->animation.isRemovedOnCompletion) {
                    list.erase(it);
                }
                layer->setNeedsDisplayAfter(run->animation);
                if (run->animation.onStop) {
                    // Called last, from a local, when the list is already up to date, so the
                    // handler may add or remove animations; run keeps the record alive after the
                    // erase.
                    auto stop = std::move(run->animation.onStop);
                    stop(true);
                }
            },
            end - now);
    }
    setNeedsDisplay();
}

// Needs a valid index. onStop is posted to the run loop, not called here, so a handler that adds
// animations cannot disturb the caller's loop, such as removeAllAnimations, which runs until the
// list is empty.
void CALayer::detachAnimation(std::size_t index, bool finished) {
    auto running = animations_[index];
    animations_.erase(animations_.begin() + static_cast<std::ptrdiff_t>(index));
    if (auto stop = std::move(running->animation.onStop)) {
        running->animation.onStop = nullptr;
        Foundation::RunLoop::main().post([stop = std::move(stop), finished] { stop(finished); });
    }
    setNeedsDisplayAfter(running->animation);
}

void CALayer::setNeedsDisplayAfter(const CABasicAnimation& animation) {
    // One that moved or reshaped a layer may have left it anywhere it was last drawn.
    if (animation.keyPath == "position" || animation.keyPath == "bounds" ||
        animation.keyPath.rfind("transform", 0) == 0) {
        for (CALayer* layer = this; layer; layer = layer->superlayer_)
            if (layer->displayObserver_) {
                layer->displayObserver_(nullptr);
                return;
            }
    }
    setNeedsDisplay();
}

void CALayer::removeAnimation(const std::string& key) {
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        if (animations_[i]->key == key) {
            detachAnimation(i, false);
            return;
        }
    }
}

void CALayer::removeAllAnimations() {
    while (!animations_.empty()) {
        detachAnimation(0, false);
    }
}

const CABasicAnimation* CALayer::animationForKey(const std::string& key) const {
    for (const auto& r : animations_) {
        if (r->key == key) {
            return &r->animation;
        }
    }
    return nullptr;
}

std::vector<std::string> CALayer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& r : animations_)
        keys.push_back(r->key);
    return keys;
}

namespace {

// Keys whose animation changes what a layer covers, not only how it is painted.
bool changesGeometry(const std::string& keyPath) {
    // A key not named here counts as geometry, so an unfamiliar one costs a larger redraw and not
    // a missed one.
    return keyPath != "opacity" && keyPath != "backgroundColor" && keyPath != "borderColor" &&
           keyPath != "borderWidth" && keyPath != "cornerRadius";
}

} // namespace

CGRect CALayer::subtreeBounds() const {
    CGRect box = drawnBounds();
    if (masksToBounds_)
        return box; // nothing below is drawn outside the bounds
    for (const auto& sub : sublayers_)
        if (!sub->hidden_)
            box = box.unionWith(sub->transformToSuperlayer().apply(sub->subtreeBounds()));
    return box;
}

// Walks the tree while remembering the fading layer found so far, and gives up by clearing alone,
// which cuts short the visits still to come. A std::function lets the lambda call itself.
const CALayer* CALayer::soleFadingLayer(double time) const {
    const CALayer* fading = nullptr;
    CGRect fadingBox; // in this layer's coordinates
    bool alone = true;
    // Layers are visited in drawing order, each with its transform to this layer's coordinates.
    std::function<void(const CALayer&, bool, const CGAffineTransform&, bool)> visit =
        [&](const CALayer& layer, bool clipped, const CGAffineTransform& toHere, bool insideFading) {
            if (layer.hidden_ || !alone)
                return;
            // Drawn after the fading layer and over it: the fade is no longer the top picture there.
            if (fading && !insideFading && layer.opacity() > 0 &&
                toHere.apply(layer.bounds()).intersects(fadingBox)) {
                alone = false;
                return;
            }
            for (const auto& r : layer.animations_) {
                // Only the end is tested, so an animation that has not begun yet counts as
                // running.
                if (time >= r->animation.beginTime + r->animation.activeDuration())
                    continue;
                // Fails for an animation of anything but opacity, for a superlayer that clips, and
                // for a second fading layer. Two opacity animations on the same layer are fine.
                if (r->animation.keyPath != "opacity" || clipped || (fading && fading != &layer)) {
                    alone = false;
                    return;
                }
                if (!fading) {
                    fading = &layer;
                    fadingBox = toHere.apply(layer.subtreeBounds());
                }
            }
            for (const auto& sub : layer.sublayers_)
                visit(*sub, clipped || layer.masksToBounds_,
                      sub->transformToSuperlayer().concatenating(toHere), insideFading || fading == &layer);
        };
    visit(*this, false, CGAffineTransform(), false);
    return alone ? fading : nullptr;
}

namespace {

// Whether an animation running at `time` moves or reshapes `layer` or a visible layer below it.
bool movesSomething(const CALayer& layer, double time) {
    if (layer.isHidden())
        return false;
    for (const auto& key : layer.animationKeys()) {
        const CABasicAnimation* animation = layer.animationForKey(key);
        if (time < animation->beginTime + animation->activeDuration() && changesGeometry(animation->keyPath))
            return true;
    }
    return std::any_of(layer.sublayers().begin(), layer.sublayers().end(),
                       [time](const auto& sub) { return movesSomething(*sub, time); });
}

// The boxes of the visible layers at or below `layer` that running animations repaint, in
// `layer`'s bounds coordinates.
CGRect fadedArea(const CALayer& layer, double time) {
    if (layer.isHidden())
        return {};
    for (const auto& key : layer.animationKeys()) {
        const CABasicAnimation* animation = layer.animationForKey(key);
        // Opacity carries down to the sublayers, so the whole subtree box is taken and the walk
        // stops here.
        if (time < animation->beginTime + animation->activeDuration())
            return layer.subtreeBounds();
    }
    CGRect area;
    for (const auto& sub : layer.sublayers())
        area = area.unionWith(sub->transformToSuperlayer().apply(fadedArea(*sub, time)));
    return area;
}

} // namespace

CGRect CALayer::runningAnimationArea(double time) const {
    // Geometry is checked first because boxes are measured at model positions, while a moving
    // layer may be drawn somewhere else on its way there.
    if (movesSomething(*this, time))
        return bounds().unionWith(subtreeBounds());
    return fadedArea(*this, time);
}

void CALayer::drawInContext(CGContext&) {}

// Must be called while the geometry and superlayer_ still describe the place meant. The overhang
// of 8 turns a box of 100 by 40 into one of 116 by 56.
void CALayer::setNeedsDisplay() {
    needsDisplayIn(subtreeBounds().insetBy(-drawingOverhang, -drawingOverhang));
}

void CALayer::setNeedsDisplayOfContents() {
    needsDisplayIn(bounds());
}

// The observer is tested before the area is converted, so it gets the area in its own layer's
// coordinates. The first observer found ends the walk; in a tree without one the request has no
// effect.
void CALayer::needsDisplayIn(CGRect area) {
    for (CALayer* layer = this; layer; layer = layer->superlayer_) {
        if (layer->displayObserver_) {
            layer->displayObserver_(&area);
            return;
        }
        area = layer->transformToSuperlayer().apply(area);
    }
}

// Puts the anchor at the origin, applies the transform about it, then moves it to the position.
// With bounds (0, 20, 100, 50), a centre anchor, no transform and position (200, 100), the anchor
// is (50, 45) and the point (0, 20) lands at (150, 75).
CGAffineTransform CALayer::transformToSuperlayer() const {
    const CGRect b = bounds();
    const CGPoint anchor{b.origin.x + anchorPoint_.x * b.size.width,
                         b.origin.y + anchorPoint_.y * b.size.height};
    return CGAffineTransform::translation(-anchor.x, -anchor.y)
        .concatenating(affineTransform())
        .concatenating(CGAffineTransform::translation(position().x, position().y));
}

CGPoint CALayer::convertToSuperlayer(CGPoint p) const {
    return transformToSuperlayer().apply(p);
}
CGPoint CALayer::convertFromSuperlayer(CGPoint p) const {
    return transformToSuperlayer().inverted().apply(p);
}

} // namespace UIKit
