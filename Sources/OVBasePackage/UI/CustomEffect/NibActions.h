#pragma once

#include "UIKit/UIView.h"

#include <memory>

// Nib actions hold their owner weakly: a control that outlives its owner sends to nobody.
template <typename Owner>
std::weak_ptr<Owner> weakOwner(Owner& owner) {
    return std::static_pointer_cast<Owner>(owner.shared_from_this());
}

template <typename Owner, typename Call>
auto sendTo(Owner& owner, Call call) {
    return [weak = weakOwner(owner), call](auto&&...) {
        if (auto strong = weak.lock()) call(*strong);
    };
}
