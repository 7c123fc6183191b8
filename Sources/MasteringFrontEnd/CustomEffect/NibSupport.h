#pragma once

#include "UIKit/Views/UIView.h"

#include <memory>

namespace OVBasePackage {

// Helpers of the editor's nibs.

// Adds `view` to `parent`, to be placed by constraints.
template <typename View> View* place(UIKit::UIView& parent, std::shared_ptr<View> view) {
    view->translatesAutoresizingMaskIntoConstraints = false;
    parent.addSubview(view);
    return view.get();
}

// A nib action that calls `call` on its owner, held weakly: a control that outlives its owner
// sends to nobody.
template <typename Owner, typename Call> auto sendTo(Owner& owner, Call call) {
    return [weak = std::weak_ptr<Owner>(std::static_pointer_cast<Owner>(owner.shared_from_this())),
            call](auto&&...) {
        if (auto strong = weak.lock())
            call(*strong);
    };
}

} // namespace OVBasePackage
