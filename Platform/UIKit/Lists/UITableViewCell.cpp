/*
 * Builds a cell from a sliding content view, which holds the selection background and the label,
 * and a separator that stays put. Setters record state, and layoutSubviews turns the bounds and
 * swipe offset into frames.
 */
#include "UIKit/Lists/UITableViewCell.h"

#include "UIKit/Views/UILabel.h"

namespace UIKit {

UITableViewCell::UITableViewCell(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)), contentView_(std::make_shared<UIView>()),
      textLabel_(std::make_shared<UILabel>()), selectedBackground_(std::make_shared<UIView>()),
      separator_(std::make_shared<UIView>()) {
    setBackgroundColor(UIColor::systemBackgroundColor());
    // Content slid left gets a negative x and would otherwise draw outside the row.
    setClipsToBounds(true);
    selectedBackground_->setBackgroundColor(UIColor::dynamic([](const UITraitCollection& t) {
        return t.userInterfaceStyle == UIUserInterfaceStyle::dark ? UIColor::white(0.23)
                                                                  : UIColor::white(0.82);
    }));
    selectedBackground_->setAlpha(0);
    contentView_->setBackgroundColor(UIColor::systemBackgroundColor());
    addSubview(contentView_);
    // Added before the label so that the text draws over the grey.
    contentView_->addSubview(selectedBackground_);
    contentView_->addSubview(textLabel_);
    separator_->setBackgroundColor(UIColor::separatorColor());
    addSubview(separator_);
}

void UITableViewCell::setSelected(bool selected, bool animated) {
    selected_ = selected;
    if (animated)
        UIView::animate(0.3, [this, selected] { selectedBackground_->setAlpha(selected ? 1 : 0); });
    else
        UIView::performWithoutAnimation(
            [this, selected] { selectedBackground_->setAlpha(selected ? 1 : 0); });
}

// Clears selection, slide and text; anything else a subclass or data source puts on the cell has
// to be reset by them.
void UITableViewCell::prepareForReuse() {
    setSelected(false, false);
    setSwipeOffset(0);
    textLabel_->setText("");
}

// Only requests layout; a caller wanting the slide animated calls layoutIfNeeded inside its
// animation block, as the table does.
void UITableViewCell::setSwipeOffset(CGFloat offset) {
    swipeOffset_ = offset;
    setNeedsLayout();
}

void UITableViewCell::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect b = bounds();
    contentView_->setFrame({-swipeOffset_, 0, b.width(), b.height()});
    selectedBackground_->setFrame(contentView_->bounds());
    // The label has 16 points on either side, so a width of 320 leaves 288; below 32 it is held at
    // zero rather than going negative.
    textLabel_->setFrame({16, 0, std::max<CGFloat>(0, b.width() - 32), b.height()});
    separator_->setFrame({16, b.height() - 0.5, b.width() - 16, 0.5});
}

} // namespace UIKit
