#pragma once

#include "OVBasePackage/Published/OVPublishedBaseViewController.h"

#include "UIKit/Views/NSLayoutConstraint.h"

#include <memory>

namespace OVBasePackage {

// The after-export screen of a video: the common title, action buttons and close button, and the
// movie player embedded in a container whose proportions follow the video's.
class OVVideoPublishedViewController : public OVPublishedBaseViewController {
public:
    static constexpr const char* embedSegue = "embed";

    // The container's width-to-height constraint (16:9 until the video's own is known).
    UIKit::ConstraintRef aspectRatioConstraint;
    // The container the player is embedded in.
    std::shared_ptr<UIKit::UIView> embedContainerView;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void prepare(UIKit::UIStoryboardSegue& segue, const std::any& sender) override;
    void closeTapped() override;

protected:
    // The area the container is fitted into, in proportion and centred.
    std::shared_ptr<UIKit::UIView> playerArea;

private:
    UIKit::ConstraintRef containerHeight_;
};

} // namespace OVBasePackage
