/*
 * Pairs a video layer with the parent layer of its tree, and tells whether the tree can change
 * within a stretch of time by searching it for animations that overlap the stretch.
 */
#include "UIKit/Animation/CALayerAnimationTool.h"

#include <algorithm>

namespace UIKit {
namespace {

// Whether an animation of `layer` or below it is active anywhere in [from, to], or starts or
// stops showing there.
bool animates(const CALayer& layer, double from, double to) {
    for (const auto& key : layer.animationKeys()) {
        const CABasicAnimation* animation = layer.animationForKey(key);
        if (!animation)
            continue;
        const double begin = animation->beginTime, end = begin + animation->activeDuration();
        // Both ends count: an animation from 1 to 3 still touches the range 3 to 4, since the
        // picture may change as it stops. One that repeats for ever has an infinite end.
        if (begin <= to && end >= from)
            return true;
    }
    return std::any_of(layer.sublayers().begin(), layer.sublayers().end(),
                       [&](const auto& sublayer) { return animates(*sublayer, from, to); });
}

} // namespace

std::shared_ptr<CALayerAnimationTool>
CALayerAnimationTool::postProcessingAsVideoLayer(std::shared_ptr<CALayer> videoLayer,
                                                 std::shared_ptr<CALayer> parentLayer) {
    // Refused here because changesBetween() dereferences the parent layer without a test of its
    // own.
    if (!videoLayer || !parentLayer)
        return nullptr;
    return std::shared_ptr<CALayerAnimationTool>(
        new CALayerAnimationTool(std::move(videoLayer), std::move(parentLayer)));
}

bool CALayerAnimationTool::changesBetween(double from, double to) const {
    return animates(*parentLayer_, from, to);
}

} // namespace UIKit
