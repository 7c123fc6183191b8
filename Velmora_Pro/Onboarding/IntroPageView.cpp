/*
 * Builds an onboarding page from its content and lays it out by hand. The constructor creates the
 * picture and labels, and addButton() appends buttons. layoutSubviews() works out the frames anew
 * from the current bounds: it measures the texts, gives the picture a share of the height left
 * over, centres the whole and places the parts from top to bottom.
 */
#include "Velmora_Pro/Onboarding/IntroPageView.h"

#include "Velmora_Pro/Palette/UIColorPL.h"

#include "UIKit/Application/BundleResources.h"
#include "UIKit/Text/UIFont.h"

#include <algorithm>

using namespace UIKit;

namespace VelmoraPro {

namespace {
// Windows at least this wide get the larger type and column.
constexpr CGFloat regularWidth = 700;
constexpr CGFloat buttonHeight = 50;
constexpr CGFloat buttonSpacing = 12;
} // namespace

IntroPageView::IntroPageView(const Content& content)
    : picture_(std::make_shared<UIImageView>(imageNamed(content.imageName, Foundation::Bundle::main()))),
      title_(std::make_shared<UILabel>()), text_(std::make_shared<UILabel>()) {
    picture_->setContentMode(UIViewContentMode::scaleAspectFit);
    title_->setText(content.title);
    title_->setTextColor(UIColor::whiteColor());
    title_->setTextAlignment(NSTextAlignment::center);
    // Zero means no line limit, so long text wraps and is measured at its full height.
    title_->setNumberOfLines(0);
    text_->setText(content.text);
    text_->setTextColor(UIColor::white(1, 0.78));
    text_->setTextAlignment(NSTextAlignment::center);
    text_->setNumberOfLines(0);
    addSubview(picture_);
    addSubview(title_);
    addSubview(text_);
}

std::shared_ptr<UIButton> IntroPageView::addButton(const std::string& title, bool filled) {
    auto button = std::make_shared<UIButton>();
    button->setTitle(title);
    button->setTitleColor(UIColor::whiteColor());
    button->setTitleColor(UIColor::white(1, 0.6), UIControlStateHighlighted);
    button->setBackgroundColor(filled ? UIColorPL::navigationBackgroundColor() : UIColor::white(1, 0.06));
    button->layer().setCornerRadius(4);
    button->titleLabel().setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
    // The order of adding is the order from top to bottom.
    buttons_.push_back(button);
    addSubview(button);
    return button;
}

void IntroPageView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect b = bounds();
    const bool regular = b.size.width >= regularWidth;
    // The fonts must be set before the texts are measured below.
    title_->setFont(UIFont::systemFont(regular ? 34 : 26, UIFont::Weight::bold));
    text_->setFont(UIFont::systemFont(regular ? 20 : 17));

    // Keeps 24 points free on each side until the cap is reached: a width of 375 gives 327, a
    // width of 800 gives 560.
    const CGFloat column = std::min(b.size.width - 48, regular ? 560.0 : 360.0);
    const CGFloat left = (b.size.width - column) / 2;
    const CGSize titleSize = title_->sizeThatFits({column, 1e6});
    const CGSize textSize = text_->sizeThatFits({column, 1e6});
    // Two buttons need 32 + 100 + 12 = 144. The empty case stands apart because size() - 1 is
    // unsigned and would wrap around.
    const CGFloat buttonsHeight =
        buttons_.empty() ? 0 : 32 + buttons_.size() * buttonHeight + (buttons_.size() - 1) * buttonSpacing;
    const CGFloat textBlock = titleSize.height + 14 + textSize.height + buttonsHeight;

    const bool hasPicture = !picture_->image().isNull();
    const CGFloat pictureGap = 32;
    // The picture gets what the text, the gap and a free 16% of the height leave, up to 0.85 of
    // the column. With height 800, column 327 and a text block of 300, 340 is left and the cap
    // makes it about 278. When nothing is left it shrinks to 0.
    const CGFloat pictureHeight =
        hasPicture
            ? std::clamp(b.size.height - textBlock - pictureGap - b.size.height * 0.16, 0.0, column * 0.85)
            : 0;
    const CGFloat contentHeight = pictureHeight + (hasPicture ? pictureGap : 0) + textBlock;
    // Content taller than the view starts 16 from the top and runs over at the bottom, so the
    // beginning stays visible.
    CGFloat y = std::max<CGFloat>(16, (b.size.height - contentHeight) / 2);

    picture_->setHidden(!hasPicture);
    picture_->setFrame({left, y, column, pictureHeight});
    if (hasPicture)
        y += pictureHeight + pictureGap;
    title_->setFrame({left, y, column, titleSize.height});
    y += titleSize.height + 14;
    text_->setFrame({left, y, column, textSize.height});
    // The same 32 that buttonsHeight counts; without buttons y is not used again.
    y += textSize.height + 32;
    const CGFloat buttonWidth = std::min(column, 340.0);
    for (const auto& button : buttons_) {
        button->setFrame({(b.size.width - buttonWidth) / 2, y, buttonWidth, buttonHeight});
        y += buttonHeight + buttonSpacing;
    }
}

} // namespace VelmoraPro
