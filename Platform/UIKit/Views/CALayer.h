#pragma once

#include "UIKit/Animation/CAAnimation.h"
#include "UIKit/Animation/CAValue.h"
#include "UIKit/Drawing/UIImage.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace UIKit {

class CALayer;
class CGContext;

// Who draws a layer's content and is told about its changes; a view is its layer's delegate.
class CALayerDelegate {
public:
    virtual ~CALayerDelegate() = default;
    virtual void drawLayer(CALayer& layer, CGContext& context) = 0;
    // Whether an animatable change to `key` should animate (inside an animation block).
    virtual std::optional<CABasicAnimation> actionForLayer(CALayer& layer, const std::string& key,
                                                           const CAValue& from) = 0;
};

enum class CALayerContentsGravity {
    resize,
    resizeAspect,
    resizeAspectFill,
    center,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight
};

// A node of the retained drawing tree. Geometry, colours and opacity are animatable: their model
// values change at once; what is drawn follows the running animations (the presentation).
class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    CALayer();
    virtual ~CALayer();
    CALayer(const CALayer&) = delete;
    CALayer& operator=(const CALayer&) = delete;

    // Geometry in the superlayer's coordinates.
    CGRect bounds() const { return get<CGRect>("bounds"); }
    void setBounds(const CGRect& bounds) { setValue("bounds", bounds); }
    CGPoint position() const { return get<CGPoint>("position"); }
    void setPosition(CGPoint position) { setValue("position", position); }
    CGPoint anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(CGPoint anchor);
    CGAffineTransform affineTransform() const { return get<CGAffineTransform>("transform"); }
    void setAffineTransform(const CGAffineTransform& t) { setValue("transform", t); }
    CGRect frame() const;
    void setFrame(const CGRect& frame);
    double zPosition() const { return zPosition_; }
    void setZPosition(double z);

    double opacity() const { return get<double>("opacity"); }
    void setOpacity(double opacity) { setValue("opacity", opacity); }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    UIColor backgroundColor() const { return get<UIColor>("backgroundColor"); }
    void setBackgroundColor(const UIColor& c) { setValue("backgroundColor", c); }
    double cornerRadius() const { return get<double>("cornerRadius"); }
    void setCornerRadius(double r) { setValue("cornerRadius", r); }
    double borderWidth() const { return get<double>("borderWidth"); }
    void setBorderWidth(double w) { setValue("borderWidth", w); }
    UIColor borderColor() const { return get<UIColor>("borderColor"); }
    void setBorderColor(const UIColor& c) { setValue("borderColor", c); }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks);
    const UIImage& contents() const { return contents_; }
    void setContents(const UIImage& image);
    CALayerContentsGravity contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(CALayerContentsGravity g);
    std::string name;

    // The layer tree.
    CALayer* superlayer() const { return superlayer_; }
    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    void addSublayer(std::shared_ptr<CALayer> layer);
    void insertSublayer(std::shared_ptr<CALayer> layer, std::size_t index);
    void insertSublayerBelow(std::shared_ptr<CALayer> layer, const CALayer* sibling);
    void insertSublayerAbove(std::shared_ptr<CALayer> layer, const CALayer* sibling);
    void removeFromSuperlayer();

    CALayerDelegate* delegate() const { return delegate_; }
    void setDelegate(CALayerDelegate* delegate) { delegate_ = delegate; }

    // Animations, by key. Adding under a key in use removes the one there first.
    void addAnimation(const CABasicAnimation& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    const CABasicAnimation* animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    // What the animations running at `time` in this layer and the visible layers below it change,
    // in this layer's bounds coordinates: the boxes of the layers whose colours or opacity they
    // animate; this layer's whole bounds when one moves or reshapes a layer; nothing (an empty
    // rectangle) when none runs. Hidden layers change nothing.
    CGRect runningAnimationArea(double time) const;
    // The box this layer and its visible sublayers cover, in its bounds coordinates; for a layer that
    // masks to its bounds, what it draws itself (a scroll view's long content costs no more than
    // the part shown).
    CGRect subtreeBounds() const;
    // The box the layer's own drawing covers, in its bounds coordinates: its bounds, and more for
    // a layer that draws past them.
    virtual CGRect drawnBounds() const { return bounds(); }
    // The one visible layer at or below this one that animations running at `time` fade (they
    // animate its opacity and nothing else, and none runs anywhere else), when no layer between
    // the two clips to its bounds and nothing visible is drawn over it; nothing otherwise. Such a
    // layer can be drawn once and laid over the rest at each frame's opacity.
    const CALayer* soleFadingLayer(double time) const;

    // Key-value access to animatable properties ("opacity", "position", "bounds", "transform", …).
    CAValue valueForKey(const std::string& key) const;
    virtual void setValue(const std::string& key, const CAValue& value);
    // The value drawn at `time` (the clock's now when absent).
    CAValue presentationValue(const std::string& key, std::optional<double> time = std::nullopt) const;
    template <typename T>
    T presented(const std::string& key, std::optional<double> time = std::nullopt) const {
        return std::get<T>(presentationValue(key, time));
    }

    // Draws the layer's own content (after background and contents image, before sublayers).
    virtual void drawInContext(CGContext& context);
    // How far past its box a layer's drawing may reach (strokes, text).
    static constexpr CGFloat drawingOverhang = 8;
    // Tells whoever shows the tree (a window) that what this layer and its sublayers cover must be
    // drawn again.
    void setNeedsDisplay();
    // The same when only what the layer draws in its bounds changed, not where it is: only its box
    // needs drawing again.
    void setNeedsDisplayOfContents();
    // Told the area to draw again, in the observed layer's coordinates, or nothing for all of it.
    using DisplayObserver = std::function<void(const CGRect* area)>;
    void setDisplayObserver(DisplayObserver observer) { displayObserver_ = std::move(observer); }

    // Converts between this layer's coordinates and its superlayer's.
    CGPoint convertFromSuperlayer(CGPoint p) const;
    CGPoint convertToSuperlayer(CGPoint p) const;
    CGAffineTransform transformToSuperlayer() const;

protected:
    template <typename T> T get(const std::string& key) const { return std::get<T>(values_.at(key)); }
    // Declares an animatable property with its default value.
    void declare(const std::string& key, CAValue initial) { values_[key] = std::move(initial); }

private:
    struct Running;
    void detachAnimation(std::size_t index, bool finished);
    // Tells the observer above to draw `area` (in this layer's bounds coordinates) again.
    void needsDisplayIn(CGRect area);
    // What must be drawn again once `animation` has stopped showing.
    void setNeedsDisplayAfter(const CABasicAnimation& animation);

    std::map<std::string, CAValue> values_;
    CGPoint anchorPoint_{0.5, 0.5};
    double zPosition_ = 0;
    bool hidden_ = false;
    bool masksToBounds_ = false;
    UIImage contents_;
    CALayerContentsGravity contentsGravity_ = CALayerContentsGravity::resize;
    CALayer* superlayer_ = nullptr;
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    CALayerDelegate* delegate_ = nullptr;
    std::vector<std::shared_ptr<Running>> animations_;
    DisplayObserver displayObserver_;
};

} // namespace UIKit
