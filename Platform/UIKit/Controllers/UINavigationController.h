#pragma once

#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Controls/UIBarButtonItem.h"

namespace UIKit {

class UIButton;
class UILabel;

// The bar over a navigation stack: the top item's title in the middle, its bar button items at the
// sides, and a back button when there is something to go back to.
class UINavigationBar : public UIView {
public:
    UINavigationBar();
    static constexpr CGFloat height = 44;
    void show(const UINavigationItem& item, const std::string& backTitle, std::function<void()> back);
    UILabel& titleLabel() const { return *titleLabel_; }
    // The buttons on screen, left to right (the back button first when shown).
    const std::vector<std::shared_ptr<UIButton>>& buttons() const { return buttons_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<UILabel> titleLabel_;
    std::vector<std::shared_ptr<UIButton>> buttons_;
    std::size_t leftCount_ = 0;
};

// A stack of controllers with a bar on top; the top controller's view fills the rest.
class UINavigationController : public UIViewController {
public:
    UINavigationController() = default;
    explicit UINavigationController(std::shared_ptr<UIViewController> root);

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return children(); }
    UIViewController* topViewController() const {
        return children().empty() ? nullptr : children().back().get();
    }
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated);
    void pushViewController(std::shared_ptr<UIViewController> controller, bool animated);
    // Nothing when only the root is left.
    std::shared_ptr<UIViewController> popViewController(bool animated);
    void popToRootViewController(bool animated);
    UINavigationBar& navigationBar();
    bool isNavigationBarHidden = false;
    // Shows the top item's title and buttons again (after they changed).
    void updateNavigationBar();

    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    void transition(UIViewController* from, UIViewController* to, bool animated, bool forward,
                    std::shared_ptr<UIViewController> removed);
    CGRect contentFrame();
    std::shared_ptr<UINavigationBar> bar_;
};

} // namespace UIKit
