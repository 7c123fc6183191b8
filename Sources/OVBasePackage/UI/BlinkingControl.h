#pragma once

#include "UIKit/Drawing/UIImage.h"

#include <memory>

namespace OVBasePackage {

// The blink cycle of the package's blinking controls: the control's own picture and a blink picture
// take turns, a second each, for as long as blinking is allowed. A pending step keeps its control
// alive; stopping only withdraws permission, and the cycle ends at its next step.
class BlinkingControl {
public:
    virtual ~BlinkingControl() = default;

    // A cycle is running.
    bool isBlinking = false;
    // The cycle may go on.
    bool shouldBlink = false;

    // Starts alternating the picture with `image` (no image shows none); ignored while a cycle runs.
    void blink(const UIKit::UIImage& image);
    void stopBlink() { shouldBlink = false; }

    // How long each of the two pictures stays in a cycle.
    static constexpr double stepDuration = 1.0;

protected:
    virtual UIKit::UIImage shownPicture() const = 0;
    virtual void showPicture(const UIKit::UIImage& picture) = 0;
    // The control as its owners hold it.
    virtual std::shared_ptr<BlinkingControl> blinkingOwner() = 0;

private:
    static void showBlinkPicture(const std::shared_ptr<BlinkingControl>& control,
                                 const UIKit::UIImage& image);
    static void showKeptPicture(const std::shared_ptr<BlinkingControl>& control, const UIKit::UIImage& image,
                                const UIKit::UIImage& kept);
    static void endCycle(const std::shared_ptr<BlinkingControl>& control, const UIKit::UIImage& image);
};

} // namespace OVBasePackage
