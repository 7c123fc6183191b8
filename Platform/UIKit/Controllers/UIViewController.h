#pragma once

#include "UIKit/Views/UIView.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UIKit {

class UINavigationController;
class UINavigationItem;
class UIStoryboard;
class UIStoryboardSegue;
class UIWindow;

enum class UIModalPresentationStyle {
    fullScreen,
    pageSheet,
    formSheet,
    overFullScreen,
    overCurrentContext,
    popover,
    automatic
};
enum class UIModalTransitionStyle { coverVertical, crossDissolve };

// Manages one screen: a view tree loaded on first use, the appearance callbacks, child controllers
// and the controllers it presents modally.
//
// Loading is a second phase after construction: `view()` calls `loadView()` (a subclass builds its
// tree there, or the nib named `nibName` does with this controller as its owner) and then
// `viewDidLoad()`, so every override of a derived class takes part.
class UIViewController : public UIResponder, public std::enable_shared_from_this<UIViewController> {
public:
    UIViewController();
    // A controller whose view comes from the nib `nibName` of `bundlePath` ("" for the main bundle).
    UIViewController(std::string nibName, std::string bundlePath);
    ~UIViewController() override;
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    // The view, loaded on first use.
    UIView& view();
    std::shared_ptr<UIView> viewPointer();
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { (void)view(); }
    void setView(std::shared_ptr<UIView> view);
    const std::string& nibName() const { return nibName_; }

    // Life cycle, in the order the toolkit calls them.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    // The constraint pass, once before the view's first layout: the place to set up or change the
    // view's constraints.
    virtual void updateViewConstraints() {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // The window (and so the view) is about to take `size`.
    virtual void viewWillTransition(CGSize /*size*/) {}
    virtual void traitCollectionDidChange(const UITraitCollection& /*previous*/) {}
    UITraitCollection traitCollection() const;
    bool isVisible() const { return appearance_ == Appearance::appeared; }

    std::string title;

    // Child controllers: their views are placed by the parent; appearance follows the parent's.
    void addChild(std::shared_ptr<UIViewController> child);
    void removeFromParent();
    virtual void willMoveToParent(UIViewController* /*parent*/) {}
    virtual void didMoveToParent(UIViewController* /*parent*/) {}
    UIViewController* parent() const { return parent_; }
    const std::vector<std::shared_ptr<UIViewController>>& children() const { return children_; }

    // Modal presentation, animated on the runtime clock. The completion runs once the presented
    // controller's view is in place (after its viewDidAppear).
    UIModalPresentationStyle modalPresentationStyle = UIModalPresentationStyle::fullScreen;
    UIModalTransitionStyle modalTransitionStyle = UIModalTransitionStyle::coverVertical;
    // Whether a controller presented over the current context from here (or a child) covers this
    // controller's view.
    bool definesPresentationContext = false;
    bool isModalInPresentation = false;
    void present(std::shared_ptr<UIViewController> controller, bool animated,
                 std::function<void()> completion = nullptr);
    // Dismisses what this controller presented, or this controller when it was itself presented.
    // Once it has gone, the keyboard comes back to its presenter (when the presenter takes keys)
    // unless something outside the dismissed screen holds it.
    void dismiss(bool animated, std::function<void()> completion = nullptr);
    UIViewController* presentingViewController() const;
    std::shared_ptr<UIViewController> presentedViewController() const { return presented_; }
    bool isBeingPresented() const { return transition_ == Transition::presenting; }
    bool isBeingDismissed() const { return transition_ == Transition::dismissing; }
    // How long a presentation or dismissal animates.
    static constexpr double transitionDuration = 0.3;
    // How long a screen presented in an overlay's place takes no click (a click meant for the
    // overlay's Cancel as its work ended does not land on what replaced it), as desktop toolkits
    // guard a new dialog's buttons.
    static constexpr double overlayReplacementClickGuard = 0.4;

    // Segues of the storyboard this controller came from.
    UIStoryboard* storyboard() const { return storyboard_.get(); }
    const std::string& storyboardIdentifier() const { return storyboardIdentifier_; }
    virtual bool shouldPerformSegue(const std::string& /*identifier*/, const std::any& /*sender*/) {
        return true;
    }
    // Runs before the destination's view appears: pass it what it needs.
    virtual void prepare(UIStoryboardSegue& /*segue*/, const std::any& /*sender*/) {}
    // Returns false (and logs) when the storyboard has no segue `identifier` from this scene.
    bool performSegue(const std::string& identifier, const std::any& sender = {});
    // The embed segue `identifier` of this scene, prepared, puts its destination into `container`
    // (while this controller's view loads). False (and a log line) when the scene has none.
    bool performEmbedSegue(const std::string& identifier, UIView& container);

    UINavigationController* navigationController() const;
    UINavigationItem& navigationItem();

    // The window's root controller: its view fills the window.
    static void setRootViewController(UIWindow& window, std::shared_ptr<UIViewController> controller);
    static std::shared_ptr<UIViewController> rootViewController(const UIWindow& window);

    UIResponder* nextResponder() const override;
    // What the controller's view does with the wheel and with arrow keys for paging (see UIView);
    // by default nothing, and the view passes the wheel on.
    bool scrollWheel(const UIScrollWheelEvent&) override { return false; }
    virtual bool pageWithArrowKey(const std::string& /*key*/) { return false; }

    // Drives the appearance callbacks of a controller whose view a container shows or hides.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

private:
    friend class UIStoryboard;
    enum class Appearance { disappeared, appearing, appeared, disappearing };
    enum class Transition { none, presenting, dismissing };
    void layoutCallback(bool before);
    void sizeCallback(CGSize size);
    UIViewController& presentationContext();
    CGRect presentationFrame(UIViewController& context) const;
    bool coversPresenter() const;
    void finishDismissal(bool animated, const std::function<void()>& completion);
    void takeBackKeyboard(UIViewController& dismissed);
    class RootView;

    std::shared_ptr<UIView> view_;
    std::string nibName_;
    std::string nibBundlePath_;
    UIViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<UIViewController>> children_;
    std::shared_ptr<UIViewController> presented_;
    UIViewController* presenting_ = nullptr;
    UIViewController* context_ = nullptr;
    Appearance appearance_ = Appearance::disappeared;
    bool appearanceAnimated_ = false;
    bool constraintsUpdated_ = false;
    Transition transition_ = Transition::none;
    std::shared_ptr<UIStoryboard> storyboard_;
    std::string storyboardIdentifier_;
    std::unique_ptr<UINavigationItem> navigationItem_;
};

} // namespace UIKit
