/*
 * Draws the three row kinds of the side menu and lays them out by hand from the content view's
 * bounds. Each constructor builds the subviews once; the menu controller then fills in texts,
 * pictures and handlers whenever a cell is handed to a row, and layoutSubviews recomputes the
 * frames. A press shows in the title rows only as dimmed text, since their selected background has
 * the panel's own colour.
 */
#include "OVBasePackage/Menu/OVMenuCells.h"

#include "OVBasePackage/Menu/OVMenuStyle.h"
#include "OVBasePackage/UI/OVScreenPalette.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>

using namespace UIKit;

namespace OVBasePackage {
namespace {

constexpr CGFloat inset = 24;
// Rows are pressed by selecting them: the text dims while the row is selected.
constexpr CGFloat pressedAlpha = 0.7;

// All three backgrounds get the same colour, so selecting a row paints no highlight over the
// panel.
void plainRow(UITableViewCell& cell) {
    cell.setBackgroundColor(OVMenuStyle::panel);
    cell.contentView().setBackgroundColor(OVMenuStyle::panel);
    cell.selectedBackgroundView().setBackgroundColor(OVMenuStyle::panel);
}

} // namespace

OVActionMenuCell::OVActionMenuCell()
    : UITableViewCell("OVActionMenuCell"),
      titleLabel(OVScreenPalette::makeLabel(18, UIFont::Weight::medium, OVMenuStyle::text)),
      lineView(std::make_shared<UIView>()) {
    plainRow(*this);
    lineView->setBackgroundColor(OVMenuStyle::line);
    contentView().addSubview(titleLabel);
    contentView().addSubview(lineView);
}

// Keeps the flag and the line's visibility in step; assigning showLine directly would leave the
// line as it was.
void OVActionMenuCell::setShowLine(bool show) {
    showLine = show;
    lineView->setHidden(!show);
}

void OVActionMenuCell::setSelected(bool selected, bool animated) {
    UITableViewCell::setSelected(selected, animated);
    titleLabel->setAlpha(selected ? pressedAlpha : 1.0);
}

void OVActionMenuCell::prepareForReuse() {
    UITableViewCell::prepareForReuse();
    // A cell last used for a row without a line would otherwise carry the hidden line into its
    // next row.
    setShowLine(true);
}

void OVActionMenuCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView().bounds();
    titleLabel->setFrame({inset, 0, std::max<CGFloat>(0, b.width() - 2 * inset), b.height()});
    // The line lies inside the row's last point: in a row 54 high it sits at y 53. The width is
    // held at zero or more for bounds narrower than both insets.
    lineView->setFrame({inset, b.height() - 1, std::max<CGFloat>(0, b.width() - 2 * inset), 1});
}

OVAppMenuCell::OVAppMenuCell()
    : UITableViewCell("OVAppMenuCell"),
      titleLabel(OVScreenPalette::makeLabel(16, UIFont::Weight::semibold, OVMenuStyle::text)),
      subtitleLabel(OVScreenPalette::makeLabel(13, UIFont::Weight::regular, OVMenuStyle::secondaryText)),
      iconView(std::make_shared<UIImageView>()) {
    plainRow(*this);
    subtitleLabel->setNumberOfLines(2);
    iconView->setContentMode(UIViewContentMode::scaleAspectFit);
    contentView().addSubview(iconView);
    contentView().addSubview(titleLabel);
    contentView().addSubview(subtitleLabel);
}

void OVAppMenuCell::setSelected(bool selected, bool animated) {
    UITableViewCell::setSelected(selected, animated);
    titleLabel->setAlpha(selected ? pressedAlpha : 1.0);
    subtitleLabel->setAlpha(selected ? pressedAlpha : 1.0);
}

void OVAppMenuCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView().bounds();
    constexpr CGFloat icon = 44;
    iconView->setFrame({inset, (b.height() - icon) / 2, icon, icon});
    // The text starts at 24 + 44 + 14 = 82, which in a row 330 wide leaves 330 - 82 - 12 = 236 for
    // it.
    const CGFloat textX = inset + icon + 14;
    const CGFloat textWidth = std::max<CGFloat>(0, b.width() - textX - 12);
    titleLabel->setFrame({textX, 10, textWidth, 22});
    // Top-aligned, as tall as the lines the pitch takes at this width (its own line breaks and
    // those of wrapping alike), within the row.
    const CGFloat pitchHeight = subtitleLabel->sizeThatFits({textWidth, 1000}).height;
    // A row 68 high gives the pitch at most 68 - 34 = 34, which ends it 2 above the row's bottom
    // edge; a shorter pitch keeps its measured height.
    subtitleLabel->setFrame(
        {textX, 32, textWidth, std::min(pitchHeight, std::max<CGFloat>(0, b.height() - 34))});
}

OVSocialMenuCell::OVSocialMenuCell() : UITableViewCell("OVSocialMenuCell") {
    plainRow(*this);
    // Pairs each button member with its click method. The order must match imageNames, because the
    // loop below takes the pictures by a running index.
    const std::pair<std::shared_ptr<UIButton>*, void (OVSocialMenuCell::*)()> buttons[] = {
        {&twitterButton, &OVSocialMenuCell::twitterClicked},
        {&facebookButton, &OVSocialMenuCell::facebookClicked},
        {&instagramButton, &OVSocialMenuCell::instagramClicked},
        {&tiktokButton, &OVSocialMenuCell::tiktokClicked},
        {&youtubeButton, &OVSocialMenuCell::youtubeClicked},
        {&blueSkyButton, &OVSocialMenuCell::blueSkyClicked}};
    int index = 0;
    // The action calls the click method, which reads the handler member at the time of the press,
    // so a reused cell can be given new handlers without wiring its buttons again.
    for (const auto& [button, clicked] : buttons) {
        *button = std::make_shared<UIButton>();
        (*button)->setImage(imageNamed(imageNames[index++], sharedPackageBundle()));
        (*button)->addAction([this, clicked = clicked](UIControl&, const UIEvent*) { (this->*clicked)(); },
                             UIControlEventTouchUpInside);
        contentView().addSubview(*button);
    }
}

void OVSocialMenuCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView().bounds();
    constexpr CGFloat size = 36;
    UIButton* order[] = {twitterButton.get(), facebookButton.get(), instagramButton.get(),
                         tiktokButton.get(),  youtubeButton.get(),  blueSkyButton.get()};
    // The space left over is shared among the five gaps: at a width of 330 that is (330 - 48 -
    // 216) / 5 = 13.2, and the last button ends at 306, the right inset. Below a width of 284 the
    // gap stays at 4 and the row runs past that inset.
    const CGFloat gap = std::max<CGFloat>(4, (b.width() - 2 * inset - 6 * size) / 5);
    CGFloat x = inset;
    for (UIButton* button : order) {
        button->setFrame({x, (b.height() - size) / 2, size, size});
        x += size + gap;
    }
}

} // namespace OVBasePackage
