/*
 * Describes the actions behind a row swipe: what an action is called, how it is coloured and what
 * it runs, and the list that groups them.
 */
#pragma once

#include "UIKit/Drawing/UIColor.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {

// Named just by reference in the handler's type, so this declaration is enough.
class UIView;

enum class UIContextualActionStyle { normal, destructive };

// A button revealed by swiping a row; its handler reports through `completion` whether it acted.
class UIContextualAction {
public:
    using Handler =
        std::function<void(UIContextualAction&, UIView& sourceView, std::function<void(bool)> completion)>;
    UIContextualAction(UIContextualActionStyle style, std::string title, Handler handler)
        : style(style), title(std::move(title)), handler(std::move(handler)) {}
    UIContextualActionStyle style;
    std::string title;
    Handler handler;
    std::optional<UIColor> backgroundColor;
    // An explicit colour wins; otherwise the style decides. It is worked out at each call, so a
    // later change of either member counts.
    UIColor resolvedBackgroundColor() const {
        return backgroundColor.value_or(style == UIContextualActionStyle::destructive
                                            ? UIColor::systemRedColor()
                                            : UIColor::systemGrayColor());
    }
};

struct UISwipeActionsConfiguration {
    std::vector<std::shared_ptr<UIContextualAction>> actions;
    bool performsFirstActionWithFullSwipe = true;
};

} // namespace UIKit
