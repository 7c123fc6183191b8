/*
 * Runs the blink as a chain of main-queue steps, each scheduling the next: show the blink picture,
 * put the kept one back, close the round and start again. isBlinking marks a chain in flight and
 * keeps a second one from starting. shouldBlink is read again at each later step.
 */
#include "OVBasePackage/UI/BlinkingControl.h"

#include "Foundation/DispatchQueue.h"

using Foundation::DispatchQueue;
using UIKit::UIImage;

namespace OVBasePackage {

void BlinkingControl::blink(const UIImage& image) {
    if (isBlinking)
        return;
    shouldBlink = true;
    isBlinking = true;
    DispatchQueue::main().async([control = blinkingOwner(), image] { showBlinkPicture(control, image); });
}

void BlinkingControl::showBlinkPicture(const std::shared_ptr<BlinkingControl>& control,
                                       const UIImage& image) {
    if (!control->shouldBlink) {
        control->isBlinking = false;
        return;
    }
    // Read anew every round, so a picture set between rounds is the one restored.
    UIImage kept = control->shownPicture();
    control->showPicture(image);
    DispatchQueue::main().asyncAfter(stepDuration,
                                     [control, image, kept] { showKeptPicture(control, image, kept); });
}

void BlinkingControl::showKeptPicture(const std::shared_ptr<BlinkingControl>& control, const UIImage& image,
                                      const UIImage& kept) {
    if (!control->shouldBlink) {
        control->isBlinking = false;
        return;
    }
    control->showPicture(kept);
    DispatchQueue::main().asyncAfter(stepDuration, [control, image] { endCycle(control, image); });
}

void BlinkingControl::endCycle(const std::shared_ptr<BlinkingControl>& control, const UIImage& image) {
    // Cleared first, because blink returns at once while the flag is set.
    control->isBlinking = false;
    if (control->shouldBlink)
        control->blink(image);
}

} // namespace OVBasePackage
