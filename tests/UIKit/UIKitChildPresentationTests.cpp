/*
 * Checks who presents a controller when a child asks, and which storyboard a scene belongs to when
 * another storyboard refers to it. Both tests work on the fixture's window. Scenes and segues are
 * registered globally, so they must be in place before a storyboard is instantiated and are
 * cleared after each test.
 */
#include "UIKitTesting.h"

#include "UIKit/Controllers/UIStoryboard.h"

using namespace UIKit;

namespace {
class ChildPresentationTest : public UIKitTest {
protected:
    ~ChildPresentationTest() override { UIStoryboard::reset(); }
};
} // namespace

TEST_F(ChildPresentationTest, AChildsFullScreenPresentationIsMadeByTheTopOfItsParentChain) {
    auto container = std::make_shared<UIViewController>();
    auto child = std::make_shared<UIViewController>();
    container->addChild(child);
    UIViewController::setRootViewController(*window, container);
    auto shown = std::make_shared<UIViewController>();
    child->present(shown, false);
    TestSupport::advance(1);
    // The child made the call, but its parent holds the presentation, so the parent is also the
    // one that dismisses it.
    EXPECT_EQ(container->presentedViewController(), shown);
    EXPECT_EQ(shown->presentingViewController(), container.get());
    EXPECT_FALSE(child->presentedViewController());
    container->dismiss(false);
    TestSupport::advance(1);
    EXPECT_FALSE(container->presentedViewController());
}

TEST_F(ChildPresentationTest, ASceneReferringToAnotherStoryboardKeepsThatStoryboardsSegues) {
    // The last argument marks "home" as the initial scene, the one the reference below receives.
    UIStoryboard::registerScene(
        "", "Second", "home", [] { return std::make_shared<UIViewController>(); }, true);
    UIStoryboard::registerScene("", "Second", "next", [] { return std::make_shared<UIViewController>(); });
    UIStoryboard::registerSegue("", "Second", "home", "onwards", "next",
                                UIStoryboardSegueKind::presentModally);
    UIStoryboard::registerScene("", "First", "reference", [] {
        return UIStoryboard::named("Second")->instantiateInitialViewController();
    });

    auto referred = UIStoryboard::named("First")->instantiateViewController("reference");
    ASSERT_TRUE(referred);
    // Instantiating "reference" must not relabel the controller as a scene of "First". The segue
    // is registered for "home" in "Second" and would otherwise not be found.
    EXPECT_EQ(referred->storyboard()->name(), "Second");
    EXPECT_EQ(referred->storyboardIdentifier(), "home");
    UIViewController::setRootViewController(*window, referred);
    EXPECT_TRUE(referred->performSegue("onwards"));
}
