#pragma once

#include "UIKit/Lists/UICollectionView.h"

#include <functional>

namespace VelmoraPro {

// The carousel's collection view: each notch of the mouse wheel over it, and each left or right
// arrow key while its screen is in front, asks `stepHandler` to move one card (-1 back, +1 on)
// instead of scrolling the row freely.
class PeekingStripView : public UIKit::UICollectionView {
public:
    std::function<void(int)> stepHandler = [](int) {};

    bool scrollWheel(const UIKit::UIScrollWheelEvent& wheel) override;
    bool pageWithArrowKey(const std::string& key) override;

private:
    UIKit::CGFloat wheelTravel_ = 0;
};

} // namespace VelmoraPro
