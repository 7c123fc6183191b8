#pragma once

#include "Velmora_Pro/Onboarding/IntroPageViewController.h"

#include "UIKit/Controllers/UIStoryboard.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Views/UIImageView.h"

#include <any>
#include <memory>

namespace VelmoraPro {

// The full-screen onboarding: the background picture, the embedded pages and a white footer under
// the page dots. The footer's previous and next buttons stay hidden: pages turn by swiping and the
// last page's buttons end the onboarding.
class IntroViewController : public UIKit::UIViewController {
public:
    std::shared_ptr<IntroPageViewController> pageVC;
    std::shared_ptr<UIKit::UIButton> prevButton;
    std::shared_ptr<UIKit::UIButton> nextButton;
    std::shared_ptr<UIKit::UIView> footerView;
    std::shared_ptr<UIKit::UIImageView> backgroundImageView;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void prepare(UIKit::UIStoryboardSegue& segue, const std::any& sender) override;

    void nextTapped();
    void prevTapped();
    // Unwind targets: from a screen presented over the onboarding, and back to it.
    void unwindFromModal(UIKit::UIStoryboardSegue& segue);
    void unwindToIntro(UIKit::UIStoryboardSegue& segue);

private:
    void hideButtons();
    // The embedded page controller's place.
    std::shared_ptr<UIKit::UIView> containerView_;
};

} // namespace VelmoraPro
