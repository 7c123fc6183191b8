/*
 * Builds an alert with a single button and hands it to the controller to present. The overload
 * without a title looks up the localized "Failure" and calls the other.
 */
#include "OVBasePackage/UI/Overlays/OVAlert.h"

#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UIAlertController.h"

using namespace UIKit;

namespace OVBasePackage {

void ov_createAlertView(UIViewController& controller, const std::string& title,
                        const std::optional<std::string>& message) {
    auto alert = UIAlertController::make(title, message.value_or(""), UIAlertControllerStyle::alert);
    // No handler is passed: closing the alert reports nothing back to the caller.
    alert->addAction(UIAlertAction::make(sharedPackageBundle().localizedString("Close"),
                                         UIAlertActionStyle::defaultStyle));
    controller.present(alert, true);
}

void ov_createAlertView(UIViewController& controller, const std::optional<std::string>& message) {
    ov_createAlertView(controller, sharedPackageBundle().localizedString("Failure"), message);
}

} // namespace OVBasePackage
