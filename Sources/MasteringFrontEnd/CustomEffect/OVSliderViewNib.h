#pragma once

#include "UIKit/Views/UIView.h"

#include "Foundation/Bundle.h"

#include <memory>
#include <vector>

namespace OVBasePackage {

// The band strip's nib: its controls, their layout and colours, and the wiring of their events
// to the strip's actions.
struct OVSliderViewNib {
    static void registerIn(const Foundation::Bundle& bundle);

private:
    static void connect(UIKit::UIResponder& owner,
                        const std::vector<std::shared_ptr<UIKit::UIView>>& objects);
};

} // namespace OVBasePackage
