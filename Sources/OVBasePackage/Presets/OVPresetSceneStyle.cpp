/*
 * Supplies the colours, labels, buttons and card layout that preset screens are built from. The
 * functions keep no state: a screen calls installBackdropAndCard once for its views, fills the
 * card, then sizes it with centredCard at each layout pass.
 */
#include "OVBasePackage/Presets/OVPresetSceneStyle.h"

#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Events/UITapGestureRecognizer.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>

using namespace UIKit;

namespace OVBasePackage::OVPresetSceneStyle {

UIColor cardColor() {
    return UIColor::hex(0x1d2027);
}
UIColor rowColor() {
    return UIColor::hex(0x262a32);
}
UIColor textColor() {
    return UIColor::hex(0xeceef2);
}
UIColor secondaryTextColor() {
    return UIColor::hex(0x9aa0ab);
}
UIColor accentColor() {
    return UIColor(50 / 255.0, 123 / 255.0, 246 / 255.0);
}

// Neither view gets a frame here, so the caller must keep both and set their frames when it lays
// out.
std::pair<std::shared_ptr<UIView>, std::shared_ptr<UIView>>
installBackdropAndCard(UIView& root, std::function<void()> backdropTapped) {
    root.setBackgroundColor(UIColor::clearColor());

    auto backdrop = std::make_shared<UIView>();
    backdrop->setBackgroundColor(UIColor::white(0, 0.55));
    backdrop->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
        [tapped = std::move(backdropTapped)](UIGestureRecognizer&) { tapped(); }));
    root.addSubview(backdrop);

    // The card is added after the backdrop, so it lies on top. It is the backdrop's sibling, not
    // its child, which keeps a tap on the card from counting as one on the backdrop.
    auto card = std::make_shared<UIView>();
    card->setBackgroundColor(cardColor());
    card->layer().setCornerRadius(14);
    card->layer().setBorderWidth(1);
    card->layer().setBorderColor(UIColor::hex(0x2f343d));
    card->setClipsToBounds(true);
    root.addSubview(card);
    return {backdrop, card};
}

std::shared_ptr<UILabel> makeLabel(CGFloat size, double weight, const UIColor& color) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFont(size, weight));
    label->setTextColor(color);
    return label;
}

std::shared_ptr<UIButton> makeButton(bool filled) {
    auto button = std::make_shared<UIButton>();
    button->titleLabel().setFont(UIFont::systemFont(16, UIFont::Weight::semibold));
    button->layer().setCornerRadius(8);
    if (filled) {
        button->setBackgroundColor(accentColor());
        button->setTitleColor(UIColor::whiteColor());
    } else {
        button->layer().setBorderWidth(1);
        button->layer().setBorderColor(accentColor());
        button->setTitleColor(accentColor());
    }
    return button;
}

// Leaves at least 16 points on each side. For a 360 by 244 card in bounds of 320 by 480, the width
// becomes min(360, 288) = 288, the height stays 244, and the origin is (16, 118).
CGRect centredCard(CGSize bounds, CGSize size) {
    const CGFloat width = std::min(size.width, bounds.width - 32);
    const CGFloat height = std::min(size.height, bounds.height - 32);
    return {(bounds.width - width) / 2, (bounds.height - height) / 2, width, height};
}

std::string localized(const std::string& key) {
    return sharedPackageBundle().localizedString(key);
}

} // namespace OVBasePackage::OVPresetSceneStyle
