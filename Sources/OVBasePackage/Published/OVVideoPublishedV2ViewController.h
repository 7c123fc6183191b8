#pragma once

#include "OVBasePackage/Published/OVVideoPublishedViewController.h"

#include <memory>

namespace OVBasePackage {

// The restyled video after-export screen: the player in a black panel that fades in, the action
// buttons and the title drawn with the theme's gradients.
class OVVideoPublishedV2ViewController : public OVVideoPublishedViewController {
public:
    // The panel holding the player.
    std::shared_ptr<UIKit::UIView> containerView;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

private:
    // The gradients are images of the views' sizes: made again when a size changes.
    void applyGradients();
};

} // namespace OVBasePackage
