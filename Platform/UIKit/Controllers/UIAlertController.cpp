/*
 * Lays out a modal question by hand and passes on a single answer. Actions and text fields are
 * collected first; loadView turns them into labels, fields, buttons and separators, and
 * viewDidLayoutSubviews stacks these from the top down before asking panelFrame where a panel of
 * that height goes. Taps, return and escape lead to choose or cancel, which share the chosen_
 * latch and hand over to dismissAnswered, whose completion runs the handler and then the queued
 * callbacks. buttons_, separators_ and actions_ share one index, so actions must be added before
 * the view loads.
 */
#include "UIKit/Controllers/UIAlertController.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UITextField.h"
#include "UIKit/Events/UITapGestureRecognizer.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"

#include <algorithm>

namespace UIKit {

namespace {

constexpr CGFloat alertWidth = 270;
constexpr CGFloat sheetMaxWidth = 400;
constexpr CGFloat buttonHeight = 44;
constexpr CGFloat padding = 16;
constexpr CGFloat fieldHeight = 28;

UIColor panelColor() {
    return UIColor::dynamic([](const UITraitCollection& t) {
        return t.userInterfaceStyle == UIUserInterfaceStyle::dark ? UIColor::white(0.17)
                                                                  : UIColor::white(0.97);
    });
}

std::shared_ptr<UILabel> makeLabel(const std::string& text, const UIFont& font) {
    auto label = std::make_shared<UILabel>();
    label->setText(text);
    label->setFont(font);
    // Zero lifts the line limit, so the height measured at layout covers the wrapped text.
    label->setNumberOfLines(0);
    label->setTextAlignment(NSTextAlignment::center);
    return label;
}

} // namespace

UIAlertController::UIAlertController(std::string title, std::string message, UIAlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
    this->title = std::move(title);
    // Over full screen leaves the presenting screen visible beneath, where the translucent dimming
    // view can darken it.
    modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
    modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
}

UIAlertController::~UIAlertController() = default;

// A null action is dropped here, which lets the loops over actions_ use the entries unchecked.
void UIAlertController::addAction(std::shared_ptr<UIAlertAction> action) {
    if (action)
        actions_.push_back(std::move(action));
}

void UIAlertController::addTextField(const std::function<void(UITextField&)>& configure) {
    if (style_ != UIAlertControllerStyle::alert)
        return; // action sheets hold no text fields
    auto field = std::make_shared<UITextField>();
    field->borderStyle = UITextBorderStyle::roundedRect;
    field->font = UIFont::systemFont(13);
    field->setBackgroundColor(UIColor::dynamic([](const UITraitCollection& t) {
        return t.userInterfaceStyle == UIUserInterfaceStyle::dark ? UIColor::white(0.1)
                                                                  : UIColor::whiteColor();
    }));
    // Runs after the defaults are set, so the caller can override the font, border or colour.
    if (configure)
        configure(*field);
    textFields_.push_back(std::move(field));
}

// The latch is set before the dismissal starts, so a second tap or key press while the panel fades
// does nothing. A null or disabled action leaves the latch open and the panel up.
void UIAlertController::choose(const std::shared_ptr<UIAlertAction>& action) {
    if (chosen_ || !action || !action->isEnabled)
        return;
    chosen_ = true;
    dismissAnswered(action);
}

void UIAlertController::cancel() {
    // The first cancel action decides: if it is disabled, choose ignores it and the panel stays
    // up.
    for (auto& action : actions_)
        if (action->style() == UIAlertActionStyle::cancel)
            return choose(action);
    if (!chosen_) {
        chosen_ = true;
        dismissAnswered(nullptr);
    }
}

void UIAlertController::dismissAnswered(std::shared_ptr<UIAlertAction> action) {
    // The dismissal keeps the alert alive until its completion has run.
    dismiss(true, [action, weak = weak_from_this()] {
        if (action)
            action->run();
        auto self = std::static_pointer_cast<UIAlertController>(weak.lock());
        if (!self)
            return;
        // Moving the queue out first keeps a callback that calls whenAnswered from changing the
        // vector being walked.
        auto waiting = std::move(self->answered_);
        for (auto& next : waiting)
            next();
    });
}

// This only queues; the callbacks run in the order they were added, so add them before the
// dismissal completes.
void UIAlertController::whenAnswered(std::function<void()> next) {
    if (next)
        answered_.push_back(std::move(next));
}

// Only the front action's style picks the rule. Destructive, default, cancel gives the default
// one; destructive, cancel gives cancel; cancel, default gives the default one. A lone cancel
// action gives null, which choose ignores.
std::shared_ptr<UIAlertAction> UIAlertController::defaultAction() const {
    if (preferredAction)
        return preferredAction;
    // A question that offers a destructive answer first takes its harmless one for Return; any
    // other takes its first answer that is not the cancel one.
    const bool destroysFirst =
        !actions_.empty() && actions_.front()->style() == UIAlertActionStyle::destructive;
    for (auto& action : actions_)
        if (destroysFirst ? action->style() != UIAlertActionStyle::destructive
                          : action->style() != UIAlertActionStyle::cancel)
            return action;
    return nullptr;
}

void UIAlertController::loadView() {
    UIViewController::loadView();
    UIView* root = &view();
    dimming_ = std::make_shared<UIView>();
    root->addSubview(dimming_);
    panel_ = std::make_shared<UIView>();
    panel_->setBackgroundColor(panelColor());
    panel_->layer().setCornerRadius(14);
    panel_->setClipsToBounds(true);
    root->addSubview(panel_);

    if (!title.empty())
        panel_->addSubview(makeLabel(title, UIFont::systemFont(17, UIFont::Weight::semibold)));
    if (!message_.empty())
        panel_->addSubview(makeLabel(message_, UIFont::systemFont(13)));
    for (auto& field : textFields_)
        panel_->addSubview(field);

    // Cancel goes last in a sheet and, with two actions, first in an alert's row.
    std::vector<std::shared_ptr<UIAlertAction>> ordered = actions_;
    // Buttons are made in the order of actions_; where each one appears is settled at layout.
    for (auto& action : ordered) {
        auto button = UIButton::systemButton();
        button->setTitle(action->title());
        const bool bold = action->style() == UIAlertActionStyle::cancel || action == preferredAction;
        button->titleLabel().setFont(
            UIFont::systemFont(17, bold ? UIFont::Weight::semibold : UIFont::Weight::regular));
        if (action->style() == UIAlertActionStyle::destructive)
            button->setTitleColor(UIColor::systemRedColor());
        // The button takes the enabled state as it is at load, while choose reads the action's
        // flag again at the tap.
        button->setEnabled(action->isEnabled);
        if (action->image)
            button->setImage(action->image.withRenderingMode(UIImageRenderingMode::alwaysOriginal));
        // The button holds its action weakly and the controller by plain pointer, so neither
        // capture forms an ownership cycle. An action that has gone locks to null and the tap is
        // ignored.
        std::weak_ptr<UIAlertAction> weakAction = action;
        button->addAction([this, weakAction](UIControl&, const UIEvent*) { choose(weakAction.lock()); },
                          UIControlEventTouchUpInside);
        panel_->addSubview(button);
        buttons_.push_back(button);
        auto separator = std::make_shared<UIView>();
        separator->setBackgroundColor(UIColor::separatorColor());
        panel_->addSubview(separator);
        separators_.push_back(separator);
    }
    if (style_ == UIAlertControllerStyle::actionSheet) {
        // A tap outside an action sheet cancels it.
        auto tap = std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { cancel(); });
        dimming_->addGestureRecognizer(tap);
    }
}

// The width never depends on `height`, so layout may call this with 0 to learn the width, then
// again with the finished height. An alert 124 high in 375 by 667 gets width 270 at x 52.5, y
// 271.5.
CGRect UIAlertController::panelFrame(CGSize bounds, CGFloat height) const {
    const bool regular = traitCollection().horizontalSizeClass == UIUserInterfaceSizeClass::regular;
    if (style_ == UIAlertControllerStyle::alert) {
        const CGFloat width = std::min(alertWidth, bounds.width - 2 * padding);
        return {(bounds.width - width) / 2, std::max<CGFloat>(padding, (bounds.height - height) / 2), width,
                height};
    }
    if (regular) {
        // A sheet without a living source view falls through to the bottom placement, even at
        // regular width.
        if (auto source = popover_.sourceView.lock()) {
            // Beside the anchor: below it when there is room, else above; centred on it when the
            // sheet may point from no side.
            const CGRect anchor =
                source->convertRectToView(popover_.sourceRect.value_or(source->bounds()), source->window());
            const CGFloat width = std::min<CGFloat>(320, bounds.width - 2 * padding);
            // The width is at most the bounds less both paddings, so the upper limit cannot fall
            // below the lower one, as std::clamp requires. The height has no such cap, hence the
            // std::max in the vertical clamp below.
            const CGFloat x = std::clamp(anchor.midX() - width / 2, padding, bounds.width - width - padding);
            if (popover_.permittedArrowDirections == UIPopoverArrowDirection::none)
                return {x,
                        std::clamp(anchor.midY() - height / 2, padding,
                                   std::max(padding, bounds.height - height - padding)),
                        width, height};
            const CGFloat below = anchor.maxY() + 8;
            // With bounds 768 high, an anchor from 660 to 700 and a sheet of 200, below would end
            // at 908, past 752, so the sheet goes above at 660 - 8 - 200 = 452.
            const CGFloat y = below + height <= bounds.height - padding
                                  ? below
                                  : std::max(padding, anchor.minY() - 8 - height);
            return {x, y, width, height};
        }
    }
    const CGFloat width = std::min(sheetMaxWidth, bounds.width - 2 * padding);
    return {(bounds.width - width) / 2, bounds.height - height - padding, width, height};
}

void UIAlertController::viewDidLayoutSubviews() {
    const CGSize bounds = view().bounds().size;
    dimming_->setFrame(view().bounds());
    // Dark enough that nothing of the screen beside the panel reads as one of its own buttons; over
    // work under way (an overlay with a Cancel of its own) dark enough to hide that screen.
    const UIWindow* shownIn = view().window();
    // Chosen at layout rather than in loadView because it depends on the window the view is in.
    dimming_->setBackgroundColor(UIColor::white(0, shownIn && shownIn->showsScreenOverlay() ? 0.92 : 0.6));
    const bool popover = style_ == UIAlertControllerStyle::actionSheet &&
                         traitCollection().horizontalSizeClass == UIUserInterfaceSizeClass::regular &&
                         popover_.sourceView.lock();
    if (popover) {
        // The screen behind dims as for an alert; a hairline sets the floating panel off it.
        panel_->layer().setBorderWidth(1);
        panel_->layer().setBorderColor(UIColor::separatorColor());
    }
    const CGFloat width = panelFrame(bounds, 0).width();
    const CGFloat inner = width - 2 * padding;

    CGFloat y = padding + 4;
    // Subviews come in the order loadView added them, so the title lands above the message. With
    // heights 20 and 16 they sit at y 20 and 44, and y ends at 64.
    for (auto& sub : panel_->subviews()) {
        if (auto* label = dynamic_cast<UILabel*>(sub.get());
            label && label->superview() == panel_.get() &&
            std::find(buttons_.begin(), buttons_.end(), sub) == buttons_.end()) {
            const CGFloat h = label->sizeThatFits({inner, 1000}).height;
            label->setFrame({padding, y, inner, h});
            y += h + 4;
        }
    }
    for (auto& field : textFields_) {
        y += 8;
        field->setFrame({padding, y, inner, fieldHeight});
        y += fieldHeight;
    }
    y += padding;
    const bool row = style_ == UIAlertControllerStyle::alert && buttons_.size() == 2;
    if (row) {
        // Two actions share one row; cancel on the left.
        std::size_t left = actions_[1]->style() == UIAlertActionStyle::cancel ? 1 : 0;
        // `left` is an index into actions_, not a position: for OK, Cancel it is 1, so button 1
        // goes to x 0 and button 0 to the right half. The separators keep fixed roles here: 0 is
        // the line above the row, 1 the divider between the halves.
        buttons_[left]->setFrame({0, y, width / 2, buttonHeight});
        buttons_[1 - left]->setFrame({width / 2, y, width / 2, buttonHeight});
        separators_[0]->setFrame({0, y, width, 0.5});
        separators_[1]->setFrame({width / 2, y, 0.5, buttonHeight});
        y += buttonHeight;
    } else {
        // Two passes move cancel actions to the end and keep the order otherwise: Cancel, A, B
        // gives 1, 2, 0. Indices are sorted rather than actions so that they still find their
        // buttons and separators.
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < actions_.size(); ++i)
            if (actions_[i]->style() != UIAlertActionStyle::cancel)
                order.push_back(i);
        for (std::size_t i = 0; i < actions_.size(); ++i)
            if (actions_[i]->style() == UIAlertActionStyle::cancel)
                order.push_back(i);
        for (auto i : order) {
            buttons_[i]->setFrame({0, y, width, buttonHeight});
            separators_[i]->setFrame({0, y, width, 0.5});
            y += buttonHeight;
        }
    }
    if (title.empty() && message_.empty() && textFields_.empty() && !buttons_.empty()) {
        // Nothing above the buttons: drop the leading padding and the first line.
        const CGFloat shift = padding + 4 + padding;
        // With no content above, the first button was placed at 20 + 16 = 36, exactly the shift,
        // so it moves to 0 and the panel's height shrinks by the same amount.
        for (auto& b : buttons_)
            b->setFrame(b->frame().offsetBy(0, -shift));
        for (auto& s : separators_)
            s->setFrame(s->frame().offsetBy(0, -shift));
        y -= shift;
        for (auto& s : separators_)
            if (s->frame().origin.y <= 0.5)
                s->setHidden(true);
    }
    // Comes last because the height is known only once everything is stacked; the children's
    // frames are relative to the panel and stay valid when it moves.
    panel_->setFrame(panelFrame(bounds, y));
}

void UIAlertController::viewDidAppear(bool) {
    // Waits until the view has appeared, since a field can take the keyboard focus only once it is
    // in a window.
    if (!textFields_.empty())
        textFields_.front()->becomeFirstResponder();
}

} // namespace UIKit
