#pragma once

#include "UIKit/Controllers/UIViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace UIKit {
class UIButton;
class UILabel;
class UITextField;
} // namespace UIKit

namespace OVBasePackage {

// Asks for the name under which the presenter saves the current equaliser bands. "Save" hands the
// text as typed to `completionHandler`; a name without a visible character is refused with an alert
// and the screen stays. Cancelling calls `cancelHandler`. The screen never dismisses itself.
class OVSavePresetViewController : public UIKit::UIViewController {
public:
    std::function<void(std::optional<std::string>)> completionHandler = [](std::optional<std::string>) {};
    std::function<void()> cancelHandler = [] {};

    std::shared_ptr<UIKit::UITextField> nameTextField;
    std::shared_ptr<UIKit::UIButton> cancelButton;
    std::shared_ptr<UIKit::UIButton> saveButton;
    std::shared_ptr<UIKit::UILabel> titleLabel;
    std::shared_ptr<UIKit::UILabel> descriptionLabel;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void saveTapped();
    void cancelTapped();
    // The escape key cancels as the cancel button does; return saves as the save button does.
    bool accessibilityPerformEscape() override {
        cancelTapped();
        return true;
    }
    bool performDefaultAction() override {
        saveTapped();
        return true;
    }
    void cancelGesture();

private:
    std::shared_ptr<UIKit::UIView> backdrop_;
    std::shared_ptr<UIKit::UIView> card_;
};

} // namespace OVBasePackage
