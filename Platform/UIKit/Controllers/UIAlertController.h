#pragma once

#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Drawing/UIImage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {

class UIButton;
class UITextField;

enum class UIAlertControllerStyle { alert, actionSheet };
enum class UIAlertActionStyle { defaultStyle, cancel, destructive };

class UIAlertAction {
public:
    using Handler = std::function<void(UIAlertAction&)>;
    static std::shared_ptr<UIAlertAction> make(std::string title, UIAlertActionStyle style,
                                               Handler handler = nullptr) {
        return std::make_shared<UIAlertAction>(std::move(title), style, std::move(handler));
    }
    UIAlertAction(std::string title, UIAlertActionStyle style, Handler handler)
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
    const std::string& title() const { return title_; }
    UIAlertActionStyle style() const { return style_; }
    bool isEnabled = true;
    // Shown before the title, in its own colours.
    UIImage image;
    void run() {
        if (handler_)
            handler_(*this);
    }

private:
    std::string title_;
    UIAlertActionStyle style_;
    Handler handler_;
};

// The sides of its anchor from which an action sheet's popover may point at it; a sheet that may
// point from none is centred on its anchor.
enum class UIPopoverArrowDirection : unsigned { none = 0, up = 1, down = 2, left = 4, right = 8, any = 15 };

// Where an action sheet points on a tablet: a rectangle (or, without width or height, a point) of
// its source view; without one, the source view's bounds.
struct UIPopoverPresentationController {
    std::weak_ptr<UIView> sourceView;
    std::optional<CGRect> sourceRect;
    UIPopoverArrowDirection permittedArrowDirections = UIPopoverArrowDirection::any;
};

// A modal panel with a title, a message, optional text fields and buttons for its actions. The
// alert sits centred over a dimmed window; an action sheet rises from the bottom, or on a tablet
// floats beside its popover anchor. Choosing an action dismisses the panel, then runs the handler.
// While it is the window's front screen, return chooses the default action (the preferred one, else
// the first of the default style, else the cancel one: never a destructive one unless preferred)
// and escape cancels, whether one of its text fields is edited or
// the keyboard's focus is behind it.
class UIAlertController : public UIViewController {
public:
    static std::shared_ptr<UIAlertController> make(std::string title, std::string message,
                                                   UIAlertControllerStyle style) {
        return std::make_shared<UIAlertController>(std::move(title), std::move(message), style);
    }
    UIAlertController(std::string title, std::string message, UIAlertControllerStyle style);
    ~UIAlertController() override;

    const std::string& message() const { return message_; }
    UIAlertControllerStyle preferredStyle() const { return style_; }
    void addAction(std::shared_ptr<UIAlertAction> action);
    const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }
    std::shared_ptr<UIAlertAction> preferredAction;
    void addTextField(const std::function<void(UITextField&)>& configure = nullptr);
    const std::vector<std::shared_ptr<UITextField>>& textFields() const { return textFields_; }
    UIPopoverPresentationController& popoverPresentationController() { return popover_; }

    // The button of each action, in the order of `actions()` (once the view is loaded).
    const std::vector<std::shared_ptr<UIButton>>& actionButtons() const { return buttons_; }
    // What a tap on the action's button does.
    void choose(const std::shared_ptr<UIAlertAction>& action);
    // Chooses the cancel action; without one, dismisses the panel and runs no handler.
    void cancel();
    // Runs `next` once the alert is answered: after the panel has gone and the chosen action's
    // handler has run. What comes after a question so waits behind it.
    void whenAnswered(std::function<void()> next);
    bool accessibilityPerformEscape() override {
        cancel();
        return true;
    }
    bool performDefaultAction() override {
        choose(defaultAction());
        return true;
    }
    // The action return chooses, if any.
    std::shared_ptr<UIAlertAction> defaultAction() const;
    // The panel itself (inside the dimmed full-window view).
    UIView& panel() const { return *panel_; }

    void loadView() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

private:
    CGRect panelFrame(CGSize bounds, CGFloat height) const;
    std::string message_;
    UIAlertControllerStyle style_;
    std::vector<std::shared_ptr<UIAlertAction>> actions_;
    std::vector<std::shared_ptr<UITextField>> textFields_;
    std::vector<std::shared_ptr<UIButton>> buttons_;
    std::vector<std::shared_ptr<UIView>> separators_;
    std::shared_ptr<UIView> panel_;
    std::shared_ptr<UIView> dimming_;
    UIPopoverPresentationController popover_;
    bool chosen_ = false;
    std::vector<std::function<void()>> answered_;
    void dismissAnswered(std::shared_ptr<UIAlertAction> action);
};

} // namespace UIKit
