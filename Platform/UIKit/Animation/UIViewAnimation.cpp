/*
 * Turns property changes made inside an animation block into layer animations. The animate calls
 * fill a block on the stack and make it current while the caller's closure runs, and
 * actionForLayer() reads it to build the animation for a changed property. Each animation counts
 * itself into the block's group and out again when it stops; the last one out runs the completion.
 * The current block and the disabled flag are plain globals without a lock, so all of this must
 * stay on one thread.
 */
#include "UIKit/Views/UIView.h"

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {

// One UIView::animate call: the animations it started and the completion waiting for all of them.
struct AnimationGroup {
    int pending = 0;
    // One animation removed early turns this false for good, and the completion receives it.
    bool allFinished = true;
    std::function<void(bool)> completion;
};

struct AnimationBlock {
    double duration = 0;
    double delay = 0;
    std::uint32_t options = 0;
    CAMediaTimingFunction curve = CAMediaTimingFunction::easeInEaseOut();
    std::shared_ptr<AnimationGroup> group;
};

// Points into the stack frame of a running animate call, so it must not be kept beyond that call.
AnimationBlock* currentBlock = nullptr;
bool animationsDisabled = false;

CAMediaTimingFunction curveFor(std::uint32_t options) {
    switch (options & (3u << 16)) {
    case UIViewAnimationOptionCurveEaseIn:
        return CAMediaTimingFunction::easeIn();
    case UIViewAnimationOptionCurveEaseOut:
        return CAMediaTimingFunction::easeOut();
    case UIViewAnimationOptionCurveLinear:
        return CAMediaTimingFunction::linear();
    default:
        return CAMediaTimingFunction::easeInEaseOut();
    }
}

void runBlock(AnimationBlock& block, const std::function<void()>& animations,
              std::function<void(bool)> completion) {
    block.group = std::make_shared<AnimationGroup>();
    block.group->completion = std::move(completion);
    // Put back afterwards, so that a nested animate call has its own timing and group while the
    // rest of the outer closure continues under the outer block.
    AnimationBlock* outer = currentBlock;
    currentBlock = &block;
    if (animations)
        animations();
    currentBlock = outer;
    auto group = block.group;
    if (group->pending == 0 && group->completion) {
        // Nothing animated: the completion still runs, once, on the main queue.
        Foundation::RunLoop::main().post([group] {
            if (auto done = std::move(group->completion))
                done(true);
        });
    }
}

} // namespace

void UIView::animate(double duration, double delay, std::uint32_t options,
                     const std::function<void()>& animations, std::function<void(bool)> completion) {
    AnimationBlock block;
    block.duration = duration;
    block.delay = delay;
    block.options = options;
    block.curve = curveFor(options);
    runBlock(block, animations, std::move(completion));
}

void UIView::animateWithSpring(double duration, double delay, double dampingRatio, double,
                               std::uint32_t options, const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
    AnimationBlock block;
    block.duration = duration;
    block.delay = delay;
    block.options = options;
    // Less damping gives a curve that rises faster and overshoots; a full spring is not simulated.
    const double overshoot = std::clamp(1.0 - dampingRatio, 0.0, 1.0) * 0.6;
    // A damping ratio of 0.5 puts the first control point's y at 1.3; from 1 upwards it is 1.0 and
    // nothing overshoots.
    block.curve = CAMediaTimingFunction(0.2, 1.0 + overshoot, 0.3, 1.0);
    runBlock(block, animations, std::move(completion));
}

void UIView::performWithoutAnimation(const std::function<void()>& actions) {
    // Restoring the earlier value, rather than false, keeps a nested call from enabling animations
    // for the rest of the outer one.
    const bool before = animationsDisabled;
    animationsDisabled = true;
    if (actions)
        actions();
    animationsDisabled = before;
}

bool UIView::areAnimationsEnabled() {
    return !animationsDisabled;
}

std::optional<CABasicAnimation> UIView::actionForLayer(CALayer&, const std::string& key,
                                                       const CAValue& from) {
    // Without an animation nothing is added to the group; if that holds for the whole block,
    // runBlock() posts the completion itself.
    if (!currentBlock || animationsDisabled || currentBlock->duration <= 0) {
        return std::nullopt;
    }
    CABasicAnimation animation(key);
    animation.fromValue = from;
    animation.duration = currentBlock->duration;
    animation.timingFunction = currentBlock->curve;
    if (currentBlock->delay > 0) {
        animation.beginTime = Foundation::Clock::currentTime() + currentBlock->delay;
        // Shows the old value during the delay; without this fill the layer would be drawn with
        // its new model value until the animation begins.
        animation.fillMode = CAFillMode::backwards;
    }
    if (currentBlock->options & UIViewAnimationOptionRepeat)
        animation.repeatCount = CABasicAnimation::infinity;
    animation.autoreverses = (currentBlock->options & UIViewAnimationOptionAutoreverse) != 0;
    // The callback shares ownership of the group, because the block itself is gone once the
    // animate call returns.
    auto group = currentBlock->group;
    ++group->pending;
    animation.onStop = [group](bool finished) {
        group->allFinished = group->allFinished && finished;
        if (--group->pending == 0 && group->completion) {
            auto done = std::move(group->completion);
            done(group->allFinished);
        }
    };
    return animation;
}

} // namespace UIKit
