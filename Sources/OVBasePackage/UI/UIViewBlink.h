#pragma once

namespace UIKit {
class UIView;
}

namespace OVBasePackage {

// Pulses `view` until its animations are removed: a view fades in from invisible and out again every
// 0.9 s (starting on the main queue's next turn); a label dims from full to 0.4 and back every 1.2 s,
// at once. When the pulse is removed a view is left invisible, a label fully visible. The pulse holds
// the view weakly.
void blink(UIKit::UIView& view);

} // namespace OVBasePackage
