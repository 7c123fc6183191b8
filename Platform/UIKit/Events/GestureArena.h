#pragma once

#include "UIKit/Events/UIGestureRecognizer.h"

#include <map>
#include <memory>
#include <vector>

namespace UIKit {

class UIView;
class UIWindow;

// Delivers a window's touches: hit testing, the recognisers over the touched view and its
// ancestors, and the rules between them (who may begin, who waits for whose failure, who is
// stopped when another recognises, which views see their touches cancelled).
class GestureArena {
public:
    explicit GestureArena(UIWindow& window) : window_(window) {}
    ~GestureArena();

    void touch(UITouchPhase phase, CGPoint windowPoint, int identifier, double timestamp);

    // From recognisers.
    bool mayBegin(UIGestureRecognizer& recognizer);
    bool mustWait(UIGestureRecognizer& recognizer);
    void didBegin(UIGestureRecognizer& recognizer);
    void didFail(UIGestureRecognizer& recognizer);
    // The views under a recognised gesture's touches see them cancelled (unless it lets them through).
    void cancelTouchesInView(UIGestureRecognizer& recognizer);
    // Resets recognisers whose gesture is over and whose touches are gone.
    void settle();
    void forget(UIGestureRecognizer* recognizer);

private:
    bool simultaneous(UIGestureRecognizer& a, UIGestureRecognizer& b);
    std::vector<std::shared_ptr<UIGestureRecognizer>> live() const;

    UIWindow& window_;
    struct Down {
        std::shared_ptr<UITouch> touch;
        std::shared_ptr<UIView> view;
        bool cancelledForView = false;
    };
    std::map<int, Down> down_;
    std::vector<std::weak_ptr<UIGestureRecognizer>> participants_;
    // For tap counts: where and when the last touch lifted.
    double lastUpTime_ = -1e9;
    CGPoint lastUpPoint_;
    int lastTapCount_ = 0;
};

} // namespace UIKit
