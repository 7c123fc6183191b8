#include "Velmora_Pro/Effects/PeekingStripView.h"

#include "UIKit/Events/UIKeyCommand.h"

#include <cmath>

using namespace UIKit;

namespace VelmoraPro {

bool PeekingStripView::scrollWheel(const UIScrollWheelEvent& wheel) {
    if (!isScrollEnabled() || isDragging())
        return UICollectionView::scrollWheel(wheel);
    // A vertical wheel moves the row too: down or right is on.
    wheelTravel_ += wheel.delta.x != 0 ? wheel.delta.x : wheel.delta.y;
    if (std::fabs(wheelTravel_) < UIScrollWheelNotch)
        return true;
    const int step = wheelTravel_ > 0 ? 1 : -1;
    wheelTravel_ = 0;
    stepHandler(step);
    return true;
}

bool PeekingStripView::pageWithArrowKey(const std::string& key) {
    if (!isScrollEnabled() || isDragging())
        return false;
    if (key == UIKeyInput::rightArrow || key == UIKeyInput::leftArrow) {
        stepHandler(key == UIKeyInput::rightArrow ? 1 : -1);
        return true;
    }
    return false;
}

} // namespace VelmoraPro
