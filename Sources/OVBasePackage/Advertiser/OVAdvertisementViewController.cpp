/*
 * Builds, lays out and runs a promotion card over a dimmed background. Showing one starts in
 * showVariation, which counts the showing, registers the scenes, makes the screen from its
 * identifier and presents it. The view is then created in loadView, finished in viewDidLoad and
 * sized in viewDidLayoutSubviews, which derives each frame from the current window size. The
 * buttons end in a dismissal, except when the store page cannot be opened: then an alert appears
 * and the promotion stays.
 */
#include "OVBasePackage/Advertiser/OVAdvertisementViewController.h"

#include "OVBasePackage/Advertiser/OVAdvertisementStoryboard.h"
#include "OVBasePackage/Advertiser/OVAdvertiserRecord.h"
#include "OVBasePackage/Config/OVStoreIdentifiers.h"
#include "OVBasePackage/Menu/OVStoreLinks.h"
#include "OVBasePackage/UI/OVScreenPalette.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controllers/UIStoryboard.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>

using namespace UIKit;

namespace OVBasePackage {
namespace {

// The card's greatest width, the space inside its edges and the height of both buttons.
constexpr CGFloat cardWidth = 420, padding = 28, buttonHeight = 48;

// Looks texts up in the package's shared bundle, where its icons also come from.
std::string localized(const std::string& key) {
    return sharedPackageBundle().localizedString(key);
}

} // namespace

OVAdvertisementViewController::OVAdvertisementViewController(OVAdvertisementContent content)
    : content_(std::move(content)) {}

// Creates the views without frames, since the size is not settled yet; viewDidLayoutSubviews
// places them. A subclass that overrides this must call it first, because the layout and
// viewDidLoad use these views without a null check.
void OVAdvertisementViewController::loadView() {
    UIViewController::loadView();
    using namespace OVScreenPalette;
    auto& root = view();
    // Black at 60 percent, so the presenter shows through dimmed when the screen is presented over
    // it.
    root.setBackgroundColor(UIColor(0, 0, 0, 0.6));
    card_ = std::make_shared<UIView>();
    card_->setBackgroundColor(panel);
    card_->layer().setCornerRadius(18);
    // Keeps the content, such as a picture that fills the hero area, inside the rounded corners.
    card_->setClipsToBounds(true);
    root.addSubview(card_);

    heroArea = std::make_shared<UIView>();
    card_->addSubview(heroArea);
    iconView = std::make_shared<UIImageView>(imageNamed(content_.iconName, sharedPackageBundle()));
    iconView->setContentMode(UIViewContentMode::scaleAspectFit);
    heroArea->addSubview(iconView);

    headlineLabel_ = makeLabel(24, UIFont::Weight::bold, primaryText);
    headlineLabel_->setTextAlignment(NSTextAlignment::center);
    headlineLabel_->setNumberOfLines(2);
    headlineLabel_->setText(localized(content_.headline));
    messageLabel_ = makeLabel(16, UIFont::Weight::regular, secondaryText);
    messageLabel_->setTextAlignment(NSTextAlignment::center);
    // Zero means no limit on lines; the label's frame height is what bounds the message.
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setText(localized(content_.message));
    card_->addSubview(headlineLabel_);
    card_->addSubview(messageLabel_);

    actionButton = std::make_shared<UIButton>();
    actionButton->setTitle(localized(content_.actionTitle));
    actionButton->setTitleColor(UIColor::whiteColor());
    actionButton->titleLabel().setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
    actionButton->setBackgroundColor(accent);
    actionButton->layer().setCornerRadius(10);
    // Goes through the virtual method, so a subclass can change what the button does. The raw
    // pointer avoids a cycle in which controller and button keep each other alive, but a button
    // kept elsewhere must not fire after the controller is gone.
    actionButton->addAction([this](UIControl&, const UIEvent*) { actionTapped(); },
                            UIControlEventTouchUpInside);
    closeButton = std::make_shared<UIButton>();
    closeButton->setTitle(localized("Not Now"));
    closeButton->setTitleColor(primaryText);
    closeButton->titleLabel().setFont(UIFont::systemFont(16, UIFont::Weight::medium));
    closeButton->layer().setCornerRadius(10);
    closeButton->addAction([this](UIControl&, const UIEvent*) { closeTapped(); },
                           UIControlEventTouchUpInside);
    card_->addSubview(actionButton);
    card_->addSubview(closeButton);
}

void OVAdvertisementViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    closeButton->layer().setBorderColor(UIColor::darkGrayColor());
    closeButton->layer().setBorderWidth(1);
}

void OVAdvertisementViewController::viewDidLayoutSubviews() {
    const CGSize size = view().bounds().size;
    // Leaves at least 16 at each side: a window 1000 wide gets the full 420, one 400 wide gets
    // 368.
    const CGFloat width = std::min(cardWidth, size.width - 32);
    const CGFloat inner = width - 2 * padding;
    // The picture takes what the texts and buttons leave of the window's height.
    const CGFloat textsAndButtons = 64 + 72 + 2 * buttonHeight + 12 + 3 * 20;
    // The texts and buttons take 304, so a window 600 high leaves 600 - 32 - 56 - 304 = 208 for
    // the picture. The limits hold it between 96 and 420: at 1000 high the 608 left over is cut to
    // 420, and the card is then centred.
    const CGFloat hero = std::clamp<CGFloat>(size.height - 32 - 2 * padding - textsAndButtons, 96, 420);
    const CGFloat height = 2 * padding + hero + textsAndButtons;
    // The top edge stays at 16 or lower down, so a window too short for the card still shows its
    // beginning.
    card_->setFrame(
        {(size.width - width) / 2, std::max<CGFloat>(16, (size.height - height) / 2), width, height});

    CGFloat y = padding;
    heroArea->setFrame({padding, y, inner, hero});
    // The icon shrinks with a low hero area, from 128 down to 96. Its frame is relative to
    // heroArea, not to the card.
    const CGFloat icon = std::min<CGFloat>(hero, 128);
    iconView->setFrame({(inner - icon) / 2, (hero - icon) / 2, icon, icon});
    y += hero + 20;
    headlineLabel_->setFrame({padding, y, inner, 64});
    y += 64;
    messageLabel_->setFrame({padding, y, inner, 72});
    y += 72 + 20;
    actionButton->setFrame({padding, y, inner, buttonHeight});
    y += buttonHeight + 12;
    closeButton->setFrame({padding, y, inner, buttonHeight});
}

void OVAdvertisementViewController::closeTapped() {
    dismiss(true);
}

void OVAdvertisementViewController::actionTapped() {
    openStorePage();
}

// The screen is dismissed only once the page has been handed over for opening; otherwise the user
// keeps the promotion and can try again.
void OVAdvertisementViewController::openStorePage() {
    const auto page = OVStoreLinks::appPage(ovStoreIdentifier(content_.appName));
    // The page is tested first because there may be none, and it is dereferenced right after.
    if (page && UIApplication::shared().canOpenURL(*page)) {
        UIApplication::shared().open(*page);
        dismiss(true);
        return;
    }
    auto alert = UIAlertController::make(
        localized("Cannot Open Link"),
        localized("This computer cannot open the web page: no web browser is set up."),
        UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::make(localized("Close"), UIAlertActionStyle::cancel, nullptr));
    present(alert, true);
}

void OVAdvertisementViewController::showVariation(UIViewController& presenter, const std::string& counterKey,
                                                  const std::string& identifier, bool overContext) {
    // Recorded before the scene is looked up, so the count goes up even when the identifier
    // matches no scene and nothing is presented.
    OVAdvertiserRecord::recordShowing(counterKey);
    // Must come before the lookup below, which finds only registered scenes. Repeating it at each
    // showing spares callers a separate setup step.
    OVAdvertisementStoryboard::registerScenes();
    const auto storyboard =
        UIStoryboard::named(OVAdvertisementStoryboard::name, OVAdvertisementStoryboard::bundlePath());
    auto screen = storyboard ? storyboard->instantiateViewController(identifier) : nullptr;
    if (!screen)
        return;
    // Both styles must be set before present, which reads them. Without overContext the screen
    // keeps the styles it was created with.
    if (overContext) {
        screen->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
        screen->modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
    }
    presenter.present(screen, true);
}

} // namespace OVBasePackage
