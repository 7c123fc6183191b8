/*
 * Builds a rounded card with a bold title and one multi-line label, and lists a filter's editable
 * bands as text in that label. The constructor creates the views and fills them through showBands,
 * which replaces the whole text and so can be called again after an edit. Frames are set in
 * layoutSubviews alone, from the current bounds.
 */
#include "Velmora_Pro/MainScreen/CustomEqualiserPage.h"

#include "Foundation/Log.h"
#include "Velmora_Pro/MainScreen/MainScreenStyle.h"

#include <algorithm>

using namespace UIKit;

CustomEqualiserPage::CustomEqualiserPage(const VelmoraPro::Filter& filter)
    : card_(std::make_shared<UIView>()),
      titleLabel_(std::make_shared<UILabel>(CGRect{})),
      bandsLabel_(std::make_shared<UILabel>(CGRect{})) {
    card_->setBackgroundColor(MainScreenStyle::surfaceColor());
    card_->layer().setCornerRadius(18);
    addSubview(card_);
    titleLabel_->setText(filter.title);
    titleLabel_->setFont(UIFont::boldSystemFont(26));
    titleLabel_->setTextColor(UIColor::whiteColor());
    card_->addSubview(titleLabel_);
    bandsLabel_->setFont(UIFont::monospacedDigitSystemFont(15));
    bandsLabel_->setTextColor(MainScreenStyle::secondaryTextColor());
    bandsLabel_->setNumberOfLines(0);
    card_->addSubview(bandsLabel_);
    showBands(filter);
}

// A slot without a band gives no line, and a disabled band keeps its line with "off" at the end.
void CustomEqualiserPage::showBands(const VelmoraPro::Filter& filter) {
    std::string text;
    for (auto slot : VelmoraPro::kEditableBandSlots)
        if (const auto& band = filter.band(slot))
            text += Foundation::stringWithFormat("%7.0f Hz   %+5.1f dB%s\n", band->frequency, band->gain,
                                                 band->enabled ? "" : "   off");
    bandsLabel_->setText(text);
}

void CustomEqualiserPage::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect area = bounds();
    // Six percent of the width, but at least 16: a 1000-point page gets 60, a 200-point page 16.
    const CGFloat margin = std::max<CGFloat>(16, area.size.width * 0.06);
    card_->setFrame({{margin, 8}, {area.size.width - 2 * margin, std::max<CGFloat>(0, area.size.height - 16)}});
    const CGFloat w = card_->frame().size.width;
    titleLabel_->setFrame({{20, 18}, {w - 40, 32}});
    bandsLabel_->setFrame({{20, 60}, {w - 40, 150}});
}
