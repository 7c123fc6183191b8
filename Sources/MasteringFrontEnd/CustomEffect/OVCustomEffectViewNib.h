#pragma once

#include "UIKit/Views/UIView.h"

#include "Foundation/Bundle.h"

#include <memory>
#include <vector>

namespace OVBasePackage {

// The six-band editor's nib: the card, its title, buttons, strips and drawer, their layout and
// colours, and the wiring of their events to the editor's actions. Connecting it ends with the
// editor's set-up, as the editor's initialisers do once the nib is loaded.
struct OVCustomEffectViewNib {
    static void registerIn(const Foundation::Bundle& bundle);

private:
    static void connect(UIKit::UIResponder& owner,
                        const std::vector<std::shared_ptr<UIKit::UIView>>& objects);
};

} // namespace OVBasePackage
