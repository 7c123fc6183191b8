#include "Velmora_Pro/VideoMaker/Animation.h"

#include "AVFoundation/AVVideoComposition.h"
#include "Foundation/Clock.h"

#include <cmath>
#include <limits>

namespace VelmoraPro {

using UIKit::CABasicAnimation;

CABasicAnimation Animation::baseAnimation(bool beginAtZero) const {
    CABasicAnimation animation(keyPath);
    animation.fromValue = fromValue;
    animation.toValue = toValue;
    animation.duration = duration;
    animation.repeatCount = isRepeating ? std::numeric_limits<float>::max() : 0;
    animation.autoreverses = isBouncing;
    animation.beginTime = beginAtZero ? AVFoundation::AVCoreAnimationBeginTimeAtZero : 0;
    animation.timingFunction = timingFunction;
    animation.isRemovedOnCompletion = false;
    return animation;
}

CABasicAnimation Animation::animation(const UIKit::CALayer&, bool beginAtZero, double) const {
    return baseAnimation(beginAtZero);
}

CABasicAnimation RotateAnimation::animation(const UIKit::CALayer&, bool beginAtZero, double) const {
    auto animation = baseAnimation(beginAtZero);
    animation.fromValue = fromValue * M_PI / 180;
    animation.toValue = toValue * M_PI / 180;
    return animation;
}

CABasicAnimation FadeInAnimation::animation(const UIKit::CALayer&, bool beginAtZero, double) const {
    auto animation = baseAnimation(beginAtZero);
    animation.fromValue = fromValue / 100;
    animation.toValue = toValue / 100;
    return animation;
}

CABasicAnimation FadeOutAnimation::animation(const UIKit::CALayer&, bool beginAtZero,
                                             double totalDuration) const {
    auto animation = baseAnimation(beginAtZero);
    animation.fromValue = fromValue / 100;
    animation.toValue = toValue / 100;
    // Layers have no time of their own here: the layer's time for now is the clock's.
    const double origin =
        beginAtZero ? AVFoundation::AVCoreAnimationBeginTimeAtZero : Foundation::Clock::currentTime();
    animation.beginTime = origin + (totalDuration - duration);
    return animation;
}

CABasicAnimation HorizontalMoveAnimation::animation(const UIKit::CALayer& layer, bool beginAtZero,
                                                    double) const {
    auto animation = baseAnimation(beginAtZero);
    animation.fromValue = fromValue / 100 * layer.bounds().size.width;
    animation.toValue = toValue / 100 * layer.bounds().size.width;
    return animation;
}

CABasicAnimation VerticalMoveAnimation::animation(const UIKit::CALayer& layer, bool beginAtZero,
                                                  double) const {
    auto animation = baseAnimation(beginAtZero);
    animation.fromValue = fromValue / 100 * layer.bounds().size.height;
    animation.toValue = toValue / 100 * layer.bounds().size.height;
    return animation;
}

} // namespace VelmoraPro
