#pragma once

#include "UIKit/Controllers/UIViewController.h"

#include <memory>
#include <string>

namespace UIKit {
class UIButton;
class UIImageView;
class UILabel;
} // namespace UIKit

namespace OVBasePackage {

// What one variation of a promotion says and shows.
struct OVAdvertisementContent {
    // The advertised application's name in the menu's catalogue, whose store identifier its
    // store button opens.
    std::string appName;
    std::string iconName;
    std::string headline;
    std::string message;
    std::string actionTitle;
};

// A promotion of one sibling application: its picture, a headline, a short text, a store button
// and a bordered close button.
class OVAdvertisementViewController : public UIKit::UIViewController {
public:
    explicit OVAdvertisementViewController(OVAdvertisementContent content);

    std::shared_ptr<UIKit::UIButton> closeButton;
    std::shared_ptr<UIKit::UIButton> actionButton;
    const OVAdvertisementContent& content() const { return content_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    virtual void closeTapped();
    // Escape closes the promotion as its close button does.
    bool accessibilityPerformEscape() override {
        closeTapped();
        return true;
    }
    virtual void actionTapped();

    // Records the showing under `counterKey`, then presents the storyboard's scene `identifier`
    // from `presenter`, animated: over the presenter with a cross-dissolve when `overContext`
    // holds, else in the default way.
    static void showVariation(UIKit::UIViewController& presenter, const std::string& counterKey,
                              const std::string& identifier, bool overContext);

protected:
    // Opens the application's store page and dismisses the screen, or says the page cannot be
    // opened and stays.
    void openStorePage();
    // Where the picture goes; a screen may put something else there.
    std::shared_ptr<UIKit::UIView> heroArea;
    std::shared_ptr<UIKit::UIImageView> iconView;

private:
    OVAdvertisementContent content_;
    std::shared_ptr<UIKit::UIView> card_;
    std::shared_ptr<UIKit::UILabel> headlineLabel_;
    std::shared_ptr<UIKit::UILabel> messageLabel_;
};

} // namespace OVBasePackage
