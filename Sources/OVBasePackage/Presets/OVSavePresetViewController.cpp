/*
 * Builds and runs the dialog that asks for a preset's name. loadView creates the views,
 * viewDidLoad fills in the translated texts and focuses the field, and viewDidLayoutSubviews
 * positions everything by hand inside the card. Each way out ends in one of the two handlers, and
 * the screen stays up until its presenter reacts.
 */
#include "OVBasePackage/Presets/OVSavePresetViewController.h"

#include "OVBasePackage/Presets/OVPresetSceneStyle.h"
#include "OVBasePackage/UI/UIPaddedTextField.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UILabel.h"

#include <tuple>

using namespace UIKit;

namespace OVBasePackage {

using OVPresetSceneStyle::localized;

// Creates each view the later steps use, so viewDidLoad and viewDidLayoutSubviews can rely on
// these pointers being set.
void OVSavePresetViewController::loadView() {
    UIViewController::loadView();
    std::tie(backdrop_, card_) =
        OVPresetSceneStyle::installBackdropAndCard(view(), [this] { cancelGesture(); });

    titleLabel = OVPresetSceneStyle::makeLabel(20, UIFont::Weight::bold, OVPresetSceneStyle::textColor());
    titleLabel->setTextAlignment(NSTextAlignment::center);
    descriptionLabel =
        OVPresetSceneStyle::makeLabel(14, UIFont::Weight::regular, OVPresetSceneStyle::secondaryTextColor());
    descriptionLabel->setTextAlignment(NSTextAlignment::center);
    // Zero lifts the line limit, so a longer translation can wrap within the label's frame.
    descriptionLabel->setNumberOfLines(0);

    auto field = std::make_shared<UIPaddedTextField>();
    // A light field, so the placeholder reads as clearly as the typed name.
    field->textColor = UIColor::hex(0x16181d);
    field->font = UIFont::systemFont(16);
    field->setBackgroundColor(UIColor::hex(0xf2f4f7));
    field->layer().setCornerRadius(8);
    field->layer().setBorderWidth(1);
    field->layer().setBorderColor(OVPresetSceneStyle::accentColor());
    nameTextField = field;

    cancelButton = OVPresetSceneStyle::makeButton(false);
    cancelButton->addAction([this](auto&&...) { cancelTapped(); }, UIControlEventTouchUpInside);
    saveButton = OVPresetSceneStyle::makeButton(true);
    saveButton->addAction([this](auto&&...) { saveTapped(); }, UIControlEventTouchUpInside);

    for (const auto& part : std::vector<std::shared_ptr<UIView>>{titleLabel, descriptionLabel, nameTextField,
                                                                 cancelButton, saveButton})
        card_->addSubview(part);
}

void OVSavePresetViewController::viewDidLoad() {
    nameTextField->becomeFirstResponder();
    cancelButton->setTitle(localized("Cancel"));
    saveButton->setTitle(localized("Save"));
    titleLabel->setText(localized("Save Equalizer Settings"));
    descriptionLabel->setText(localized("Save your settings and import them later."));
    nameTextField->placeholder = localized("Enter Name");
}

// Frames inside the card are relative to the card, not the screen, and are worked out from its
// actual width, which shrinks in narrow bounds.
void OVSavePresetViewController::viewDidLayoutSubviews() {
    backdrop_->setFrame(view().bounds());
    const CGRect card = OVPresetSceneStyle::centredCard(view().bounds().size, {360, 244});
    card_->setFrame(card);
    const CGFloat width = card.size.width;
    titleLabel->setFrame({16, 20, width - 32, 28});
    descriptionLabel->setFrame({16, 54, width - 32, 40});
    nameTextField->setFrame({20, 108, width - 40, 44});
    // The 52 points are two 20-point margins and a 12-point gap. A card 360 wide gives buttons of
    // 154: Cancel spans 20 to 174 and Save 186 to 340. Both start 64 points above the bottom edge
    // and are 44 high, which leaves 20 below.
    const CGFloat buttonWidth = (width - 52) / 2;
    cancelButton->setFrame({20, card.size.height - 64, buttonWidth, 44});
    saveButton->setFrame({32 + buttonWidth, card.size.height - 64, buttonWidth, 44});
}

// Reached from the Save button and from the return key. The name is only tested, not trimmed: "
// Bass " is handed over with its spaces.
void OVSavePresetViewController::saveTapped() {
    const std::string name = nameTextField->text();
    // The search finds nothing in an empty string as well as in one made only of whitespace, so
    // both lead to the alert.
    if (name.find_first_not_of(" \t\n\r\f\v") != std::string::npos) {
        completionHandler(name);
        return;
    }
    // Nothing is saved under a name that would list as an empty row.
    auto notice = UIAlertController::make(localized("Ensure name is not empty"),
                                          localized("Enter a name to save your settings under."),
                                          UIAlertControllerStyle::alert);
    // The alert's action holds the screen weakly, so it does not keep the screen alive; if the
    // screen is gone by the time the alert closes, the action does nothing. shared_from_this needs
    // the controller to be owned by a shared_ptr.
    std::weak_ptr<UIViewController> weakSelf = shared_from_this();
    notice->addAction(
        UIAlertAction::make(localized("Close"), UIAlertActionStyle::cancel, [weakSelf](UIAlertAction&) {
            if (auto screen = std::static_pointer_cast<OVSavePresetViewController>(weakSelf.lock()))
                screen->nameTextField->becomeFirstResponder();
        }));
    present(notice, true);
}

void OVSavePresetViewController::cancelTapped() {
    cancelHandler();
}

// Runs on a tap outside the card and drops the typed name without asking, just as the Cancel
// button does.
void OVSavePresetViewController::cancelGesture() {
    cancelHandler();
}

} // namespace OVBasePackage
