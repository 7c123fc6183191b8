/*
 * Arranges a title and two outlined buttons in a row and passes each button's click to a
 * replaceable handler. The constructor wires the buttons once; prepareForReuse then clears what
 * belonged to the previous preset, so the text and both handlers have to be set again each time
 * the row is filled. Layout works inwards from the right edge and leaves the title what remains.
 */
#include "OVBasePackage/Presets/OVLoadPresetCell.h"

#include "OVBasePackage/Presets/OVPresetSceneStyle.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>

using namespace UIKit;

namespace OVBasePackage {

namespace {

constexpr CGFloat buttonWidth = 72;
constexpr CGFloat buttonHeight = 30;
constexpr CGFloat buttonGap = 8;
constexpr CGFloat inset = 16;

std::shared_ptr<UIButton> rowButton(const std::string& title, const UIColor& color) {
    auto button = std::make_shared<UIButton>();
    button->setTitle(title);
    button->setTitleColor(color);
    button->titleLabel().setFont(UIFont::systemFont(14, UIFont::Weight::semibold));
    button->layer().setCornerRadius(6);
    button->layer().setBorderWidth(1);
    button->layer().setBorderColor(color);
    return button;
}

} // namespace

OVLoadPresetCell::OVLoadPresetCell(std::string reuseIdentifier)
    : UITableViewCell(std::move(reuseIdentifier)),
      titleLabel(OVPresetSceneStyle::makeLabel(16, UIFont::Weight::medium, OVPresetSceneStyle::textColor())),
      renameButton(rowButton(OVPresetSceneStyle::localized("Rename"), OVPresetSceneStyle::accentColor())),
      deleteButton(rowButton(OVPresetSceneStyle::localized("Delete"), UIColor::systemRedColor())) {
    setBackgroundColor(OVPresetSceneStyle::cardColor());
    contentView().setBackgroundColor(OVPresetSceneStyle::cardColor());
    // The highlighted row (where the keys act) stands out plainly from the card.
    selectedBackgroundView().setBackgroundColor(OVPresetSceneStyle::accentColor().withAlphaComponent(0.3));
    // The handlers are read when a button is clicked, so that a reused row serves its new preset.
    renameButton->addAction([this](auto&&...) { renameTapped(); }, UIControlEventTouchUpInside);
    deleteButton->addAction([this](auto&&...) { deleteTapped(); }, UIControlEventTouchUpInside);
    contentView().addSubview(titleLabel);
    contentView().addSubview(renameButton);
    contentView().addSubview(deleteButton);
}

void OVLoadPresetCell::prepareForReuse() {
    UITableViewCell::prepareForReuse();
    titleLabel->setText("");
    // The handlers become functions that do nothing rather than empty ones, because the button
    // actions call them unchecked and calling an empty std::function throws. Replacing them also
    // lets go of whatever they had captured.
    renameTapped = [] {};
    deleteTapped = [] {};
}

void OVLoadPresetCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView().bounds();
    const CGFloat top = (b.height() - buttonHeight) / 2;
    // At a width of 400, Delete starts at 400 - 16 - 72 = 312, Rename at 312 - 8 - 72 = 232, and
    // the title gets 232 - 12 - 20 = 200. From a width of 200 downwards the title's width stays 0
    // instead of turning negative.
    const CGFloat deleteX = b.width() - inset - buttonWidth;
    const CGFloat renameX = deleteX - buttonGap - buttonWidth;
    deleteButton->setFrame({deleteX, top, buttonWidth, buttonHeight});
    renameButton->setFrame({renameX, top, buttonWidth, buttonHeight});
    titleLabel->setFrame({20, 0, std::max<CGFloat>(0, renameX - 12 - 20), b.height()});
}

} // namespace OVBasePackage
