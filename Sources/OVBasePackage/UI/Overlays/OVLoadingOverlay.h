#pragma once

#include <functional>
#include <string>

namespace UIKit {
class UIViewController;
}

namespace OVBasePackage {

// Waiting and success shown over a whole screen: a dimmed layer and an opaque dark box in its middle. The
// box shows a spinner, a message and optionally a percentage while work runs, or a checkmark with
// two lines of text when it is done; under the box, work that can be stopped offers a Cancel
// button. The views belong to the host: the navigation controller's view
// when the controller is in one, else the controller's own view. They are found again by these tags,
// which no other view of a screen may use. Main thread only.
namespace OVOverlayTag {
inline constexpr int dim = 998;
inline constexpr int box = 999;
inline constexpr int spinner = 1000;
inline constexpr int message = 1001;
inline constexpr int percentage = 1002;
inline constexpr int completionText = 1003;
inline constexpr int completionSubText = 1004;
inline constexpr int checkmark = 1005;
inline constexpr int cancel = 1006;
} // namespace OVOverlayTag

// How long the overlay takes to fade in or out.
inline constexpr double ovOverlayFadeDuration = 0.3;

// Fades in the box with a spinning wheel and `message`; the percentage shows only with `showProgress`.
// An overlay already shown is reused with the texts it holds.
void ov_showLoadingOverlay(UIKit::UIViewController& controller, const std::string& message,
                           bool showProgress);
// The same with a "Cancel" button under the box: a click on it, or Escape on the screen, runs
// `cancel` once and takes the button away (the overlay stays until the caller hides it). Shown
// without a cancel, or as a completion, the overlay has no button.
void ov_showLoadingOverlay(UIKit::UIViewController& controller, const std::string& message, bool showProgress,
                           std::function<void()> cancel);
// Replaces the message; nothing when no overlay is shown.
void ov_updateLoadingOverlay(UIKit::UIViewController& controller, const std::string& message);
// Shows `fraction` as a whole percentage, "(50%)" for 0.5, without clamping; nothing when no overlay
// is shown. Whether the percentage is visible does not change.
void ov_updateLoadingOverlayProgress(UIKit::UIViewController& controller, double fraction);
// Removes the overlay (loading or completion), at once or after fading it out.
void ov_hideLoadingOverlay(UIKit::UIViewController& controller, bool animated);
// Shows the checkmark with `text` and `subText` (after fading out a spinner that is showing) and
// removes the overlay `hideDelay` seconds later, or at the next click on it.
//
// Every show and hide supersedes what an earlier one left pending on the same host: the delayed
// removal of a completion, the removal at the end of a fade-out, the switch to the checkmark. So an
// overlay shown after a completion is never taken down by that completion's timer.
void ov_showCompletionOverlay(UIKit::UIViewController& controller, const std::string& text,
                              const std::string& subText, double hideDelay);

} // namespace OVBasePackage
