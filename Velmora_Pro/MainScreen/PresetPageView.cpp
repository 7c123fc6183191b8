/*
 * Builds one preset page as a rounded card and keeps its three intensity buttons in step with the
 * chosen intensity. The constructor creates the views once from the filter; layoutSubviews() only
 * places them, from the page's current bounds. A tap and a call from outside both go through
 * setPreset(), which stores the number and repaints the buttons, but only a tap goes on to
 * presetChangeHandler.
 */
#include "Velmora_Pro/MainScreen/PresetPageView.h"

#include "Velmora_Pro/MainScreen/MainScreenStyle.h"

#include <algorithm>

using namespace UIKit;

PresetPageView::PresetPageView(const VelmoraPro::Filter& filter)
    : custom_(filter.identifier == "custom"),
      card_(std::make_shared<UIView>()),
      imageView_(std::make_shared<UIImageView>(CGRect{})),
      titleLabel_(std::make_shared<UILabel>(CGRect{})),
      subtitleLabel_(std::make_shared<UILabel>(CGRect{})) {
    card_->setBackgroundColor(MainScreenStyle::surfaceColor());
    card_->layer().setCornerRadius(18);
    card_->setClipsToBounds(true);
    addSubview(card_);

    imageView_->setImage(UIImage::named(filter.image));
    imageView_->setContentMode(UIViewContentMode::scaleAspectFill);
    imageView_->setClipsToBounds(true);
    card_->addSubview(imageView_);

    titleLabel_->setText(filter.title);
    titleLabel_->setFont(UIFont::boldSystemFont(26));
    titleLabel_->setTextColor(UIColor::whiteColor());
    card_->addSubview(titleLabel_);
    subtitleLabel_->setText(custom_ ? "Six bands, tuned by you" : filter.subtitle);
    subtitleLabel_->setFont(UIFont::systemFont(15));
    subtitleLabel_->setTextColor(MainScreenStyle::secondaryTextColor());
    subtitleLabel_->setNumberOfLines(2);
    card_->addSubview(subtitleLabel_);

    for (int i = 0; i < 3; ++i) {
        auto button = std::make_shared<UIButton>();
        button->setTitle(std::to_string(i + 1));
        button->titleLabel().setFont(UIFont::boldSystemFont(17));
        button->layer().setCornerRadius(20);
        button->layer().setBorderWidth(1.5);
        button->addAction(
            [this, n = i + 1](UIControl&, const UIEvent*) {
                // The page is updated first, so a handler that reads preset() already gets the
                // tapped intensity. The handler may be unset.
                setPreset(n);
                if (presetChangeHandler) presetChangeHandler(n);
            },
            UIControlEventTouchUpInside);
        intensityButtons_[size_t(i)] = button;
        card_->addSubview(button);
    }
    // Needed although preset_ already starts at 2: this call gives the buttons their first
    // colours.
    setPreset(2);
}

void PresetPageView::setPreset(int preset) {
    // The value is stored unchecked; outside 1 to 3 no button is highlighted.
    preset_ = preset;
    for (int i = 0; i < 3; ++i) {
        auto& button = *intensityButtons_[size_t(i)];
        const bool selected = i + 1 == preset;
        button.setBackgroundColor(selected ? MainScreenStyle::buttonColor() : UIColor::clearColor());
        button.layer().setBorderColor(selected ? MainScreenStyle::buttonColor() : MainScreenStyle::secondaryTextColor());
        button.setTitleColor(selected ? UIColor::whiteColor() : MainScreenStyle::secondaryTextColor());
    }
}

void PresetPageView::setButtonsShown(bool shown) {
    for (auto& button : intensityButtons_) button->setHidden(!shown);
}

void PresetPageView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect area = bounds();
    const CGFloat margin = std::max<CGFloat>(16, area.size.width * 0.06);
    // Clamped so that a page lower than 16 points gives an empty card, not a negative height.
    const CGRect cardFrame{{margin, 8}, {area.size.width - 2 * margin, std::max<CGFloat>(0, area.size.height - 16)}};
    card_->setFrame(cardFrame);
    const CGFloat w = cardFrame.size.width, h = cardFrame.size.height;
    const CGFloat footer = 132;
    imageView_->setFrame({{0, 0}, {w, std::max<CGFloat>(0, h - footer)}});
    titleLabel_->setFrame({{20, h - footer + 14}, {w - 40, 32}});
    // Ends at w - 170, because its lower part shares its height with the buttons, which start at w
    // - 156.
    subtitleLabel_->setFrame({{20, h - footer + 46}, {w - 40 - 150, 40}});
    // Right-aligned with 8 points between: the left edges are w - 156, w - 108 and w - 60, leaving
    // 20 points at the card's edge.
    for (std::size_t i = 0; i < 3; ++i)
        intensityButtons_[i]->setFrame({{w - 20 - 40 * CGFloat(3 - i) - 8 * CGFloat(2 - i), h - 60}, {40, 40}});
}
