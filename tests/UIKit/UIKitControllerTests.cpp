/*
 * Drives view controllers through a window and checks the order of their appearance callbacks, the
 * views left on screen and what is freed. A typical case installs a root controller, presents or
 * pushes another, moves time on with TestSupport::advance, then compares a string log or the
 * presentation links with the expected state. Recording controllers append to one log owned by the
 * fixture, so it shows how callbacks of several controllers interleave. Scenes and nibs are
 * registered through static calls, and the fixture's destructor resets them after each test.
 */
#include "UIKitTesting.h"

#include "UIKit/Controllers/UINavigationController.h"
#include "UIKit/Controllers/UINib.h"
#include "UIKit/Controllers/UIStoryboard.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UITextField.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace UIKit;

namespace {

// Records every appearance callback as "<name>.<callback>".
class Recorder : public UIViewController {
public:
    // The log is held by reference and not owned, so recorders given the same vector write into it
    // in the order they are called.
    Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { log_.push_back(name_ + ".didLoad"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }
    // The sender has to hold a std::string exactly: any_cast throws std::bad_any_cast for anything
    // else, even a string literal. For the segue "toSecond" and the sender "song.wav", the
    // controller "first" logs "first.prepare:toSecond:song.wav".
    void prepare(UIStoryboardSegue& segue, const std::any& sender) override {
        log_.push_back(name_ + ".prepare:" + segue.identifier() + ":" + std::any_cast<std::string>(sender));
        // Runs on the source controller but writes into the destination. A destination of another
        // class gives a null cast and is passed over.
        if (auto* next = dynamic_cast<Recorder*>(segue.destination().get()))
            next->received = std::any_cast<std::string>(sender);
    }
    std::string received;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class ControllerTest : public UIKitTest {
protected:
    // The test framework builds a fresh fixture for each test, so this runs after a failed one
    // too. The registered factories capture this fixture's log by reference and must not stay
    // registered once it is gone.
    ~ControllerTest() override {
        UIStoryboard::reset();
        UINib::reset();
    }
    // Clears the log after installing, so that expected lists begin with the action under test and
    // leave out the root's own load and appear entries.
    std::shared_ptr<Recorder> installRoot() {
        auto rootController = std::make_shared<Recorder>("root", log);
        UIViewController::setRootViewController(*window, rootController);
        log.clear();
        return rootController;
    }
    std::vector<std::string> log;
};

// Asking for the view is what loads it: the first view() logs "a.didLoad", the second returns the
// same object, and becoming root then adds only the two appear entries.
TEST_F(ControllerTest, ViewLoadsLazilyOnceAndFillsTheWindowAsRoot) {
    auto controller = std::make_shared<Recorder>("a", log);
    EXPECT_FALSE(controller->isViewLoaded());
    auto& first = controller->view();
    EXPECT_EQ(&first, &controller->view());
    UIViewController::setRootViewController(*window, controller);
    EXPECT_EQ(log, (std::vector<std::string>{"a.didLoad", "a.willAppear", "a.didAppear"}));
    EXPECT_EQ(controller->view().frame(), window->bounds());
}

// A screen over the current context leaves its presenter visible, so no "root." entry may turn up
// in any of the lists below.
TEST_F(ControllerTest, PresentationOverCurrentContextWithCrossDissolveKeepsPresenterAndOrdersCallbacks) {
    auto rootController = installRoot();
    auto sheet = std::make_shared<Recorder>("sheet", log);
    sheet->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
    sheet->modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
    rootController->present(sheet, true, [&] { log.push_back("presented"); });

    // An animated present() returns with only the "will" callback made. "didAppear" and the
    // completion wait until the transition has run.
    EXPECT_EQ(log, (std::vector<std::string>{"sheet.didLoad", "sheet.willAppear"}));
    EXPECT_TRUE(sheet->isBeingPresented());
    // Reads the opacity as animated at this moment, which starts at 0 for a cross dissolve.
    EXPECT_NEAR(sheet->view().layer().presented<double>("opacity"), 0.0, 1e-6);
    TestSupport::advance(UIViewController::transitionDuration / 2);
    const double halfway = sheet->view().layer().presented<double>("opacity");
    // The wide bounds only require the fade to be under way, so the test does not depend on the
    // timing curve.
    EXPECT_GT(halfway, 0.05);
    EXPECT_LT(halfway, 0.95);
    // Together with the half step above this makes one and a half durations, safely beyond the end
    // of the transition.
    TestSupport::advance(UIViewController::transitionDuration);
    // The order matters here: the completion runs after didAppear, not before it.
    EXPECT_EQ(
        log, (std::vector<std::string>{"sheet.didLoad", "sheet.willAppear", "sheet.didAppear", "presented"}));
    EXPECT_EQ(rootController->presentedViewController(), sheet);
    EXPECT_EQ(sheet->presentingViewController(), rootController.get());
    EXPECT_FALSE(rootController->view().isHidden());

    log.clear();
    // Called on the presented screen itself; the full screen test below dismisses from the
    // presenter instead.
    sheet->dismiss(true, [&] { log.push_back("dismissed"); });
    EXPECT_EQ(log, (std::vector<std::string>{"sheet.willDisappear"}));
    TestSupport::advance(UIViewController::transitionDuration * 1.5);
    EXPECT_EQ(log, (std::vector<std::string>{"sheet.willDisappear", "sheet.didDisappear", "dismissed"}));
    EXPECT_EQ(rootController->presentedViewController(), nullptr);
    // Dismissal also has to take the view out of the hierarchy, not just clear the link between
    // the controllers.
    EXPECT_EQ(sheet->view().superview(), nullptr);
}

// No style is set on the cover, so this also pins down that the default one hides the presenter.
// The presenter therefore gets disappear and appear callbacks of its own, interleaved with the
// cover's: both "will" entries come before both "did" entries.
TEST_F(ControllerTest, FullScreenPresentationHidesAndRestoresThePresenter) {
    auto rootController = installRoot();
    auto cover = std::make_shared<Recorder>("cover", log);
    rootController->present(cover, true);
    TestSupport::advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"cover.didLoad", "cover.willAppear", "root.willDisappear",
                                             "cover.didAppear", "root.didDisappear"}));
    EXPECT_TRUE(rootController->view().isHidden());
    log.clear();
    // Without animation all four callbacks are logged before dismiss() returns, so no time has to
    // pass before the check.
    rootController->dismiss(false);
    EXPECT_EQ(log, (std::vector<std::string>{"cover.willDisappear", "root.willAppear", "cover.didDisappear",
                                             "root.didAppear"}));
    EXPECT_FALSE(rootController->view().isHidden());
}

TEST_F(ControllerTest, SheetOnATabletIsACentredCard) {
    // The window is widened before the root is installed, so both screens are laid out for the
    // large size from the start.
    window->setFrame({0, 0, 1024, 768});
    auto rootController = installRoot();
    auto sheet = std::make_shared<Recorder>("sheet", log);
    sheet->modalPresentationStyle = UIModalPresentationStyle::formSheet;
    rootController->present(sheet, false);
    const CGRect frame = sheet->view().frame();
    EXPECT_LT(frame.width(), 1024);
    // A centred card in a window 1024 wide has its middle at 512. The tolerance of 1 leaves room
    // for rounding.
    EXPECT_NEAR(frame.midX(), 512, 1);
    EXPECT_FALSE(rootController->view().isHidden());
}

// A view that records the sizes it was laid out at.
class SizeRecordingController : public UIViewController {
public:
    // Adds an entry per layout pass, so the last one tells whether the contents were laid out at
    // the final size; a check of the frame alone would miss a resize without a layout.
    void viewDidLayoutSubviews() override { laidOutAt.push_back(view().bounds().size); }
    std::vector<CGSize> laidOutAt;
};

// Stacks three presentations: a cover over the window, a screen over a child's part of that cover,
// and a screen over everything. The window is then resized twice, once during a transition and
// once at rest.
TEST_F(ControllerTest, EveryPresentedScreenFollowsTheWindowWhenItChangesSize) {
    auto rootController = installRoot();
    auto cover = std::make_shared<SizeRecordingController>();
    rootController->present(cover, false);
    // A child that presents over its own part of the cover, and an alert-like screen over all.
    auto child = std::make_shared<SizeRecordingController>();
    // Makes the child the context for presentations over the current context, so overChild must
    // match the child's frame and not the window's.
    child->definesPresentationContext = true;
    cover->addChild(child);
    // The child's view is put into the cover's view by hand, next to the controller link that
    // addChild makes.
    cover->view().addSubview(child->viewPointer());
    child->view().setFrame({10, 20, 200, 100});
    auto overChild = std::make_shared<SizeRecordingController>();
    overChild->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
    child->present(overChild, false);
    auto overAll = std::make_shared<SizeRecordingController>();
    overAll->modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
    // The only animated presentation of the three, so that the resize below lands in the middle of
    // its transition.
    cover->present(overAll, true);
    // The window changes size while the last screen still moves in.
    window->setFrame({0, 0, 1000, 700});
    // The test moves the child itself, and overChild must follow from {10, 20, 200, 100} to {30,
    // 40, 500, 300} without being touched.
    child->view().setFrame({30, 40, 500, 300});
    window->layoutIfNeeded();
    TestSupport::advance(UIViewController::transitionDuration * 2);
    // A second pass after the transition has ended, so that the frames checked below are the
    // settled ones and not values the animation passed through.
    window->layoutIfNeeded();

    const CGRect whole{0, 0, 1000, 700};
    EXPECT_EQ(cover->view().frame(), whole);
    EXPECT_EQ(overAll->view().frame(), whole);
    EXPECT_EQ(overChild->view().frame(), (CGRect{30, 40, 500, 300}));
    // A fatal check, because back() on an empty vector is undefined behaviour.
    ASSERT_FALSE(cover->laidOutAt.empty());
    EXPECT_EQ(cover->laidOutAt.back(), whole.size);
    ASSERT_FALSE(overAll->laidOutAt.empty());
    EXPECT_EQ(overAll->laidOutAt.back(), whole.size);

    // Smaller again, with every screen at rest.
    window->setFrame({0, 0, 500, 400});
    window->layoutIfNeeded();
    EXPECT_EQ(cover->view().frame(), (CGRect{0, 0, 500, 400}));
    EXPECT_EQ(overAll->view().frame(), (CGRect{0, 0, 500, 400}));
    EXPECT_EQ(overAll->laidOutAt.back(), (CGSize{500, 400}));
}

// The constraint pass runs once, ahead of the view's first layout pass.
TEST_F(ControllerTest, ConstraintsAreUpdatedOnceBeforeTheFirstLayout) {
    class Controller : public UIViewController {
    public:
        void updateViewConstraints() override { passes.push_back("constraints"); }
        void viewWillLayoutSubviews() override { passes.push_back("layout"); }
        std::vector<std::string> passes;
    };
    auto controller = std::make_shared<Controller>();
    UIViewController::setRootViewController(*window, controller);
    window->layoutIfNeeded();
    // The new size forces another layout pass, which gives at least "constraints", "layout",
    // "layout". Without it the count below could not show that a resize leaves the constraints
    // pass alone.
    window->setFrame({0, 0, 1000, 700});
    window->layoutIfNeeded();
    // Stops the test before passes[0] is read from a vector that is too short. More layout passes
    // than two are allowed.
    ASSERT_GE(controller->passes.size(), 3u);
    EXPECT_EQ(controller->passes[0], "constraints");
    EXPECT_EQ(std::count(controller->passes.begin(), controller->passes.end(), "constraints"), 1);
}

// The minimum holds for each axis by itself: asking for 900x200 with a minimum of 640x480 keeps
// the width of 900 and raises only the height, giving 900x480.
TEST_F(ControllerTest, AWindowNeverTakesASizeBelowItsMinimum) {
    // Setting a minimum acts at once on a window that is already smaller, with no setFrame in
    // between.
    window->setMinimumSize({640, 480});
    EXPECT_EQ(window->bounds().size, (CGSize{640, 480})) << "a smaller window grows to its minimum";
    const struct {
        CGSize asked, taken;
    } cases[] = {{{300, 200}, {640, 480}},
                 {{900, 200}, {900, 480}},
                 {{500, 900}, {640, 900}},
                 {{1280, 800}, {1280, 800}}};
    auto rootController = installRoot();
    for (const auto& c : cases) {
        window->setFrame({{0, 0}, c.asked});
        window->layoutIfNeeded();
        EXPECT_EQ(window->bounds().size, c.taken) << c.asked.width << "x" << c.asked.height;
        // The root view must take the size the window settled on, not the size that was asked for.
        EXPECT_EQ(rootController->view().bounds().size, c.taken);
    }
}

// A window that goes takes its root view controller with it, as a host closing the plug-in's window
// does, though no one set the root to nothing first.
TEST_F(ControllerTest, AWindowThatGoesFreesItsRootViewController) {
    // A weak pointer watches the controller without keeping it alive, so it expires only if
    // nothing else still holds it.
    std::weak_ptr<UIViewController> root;
    {
        // Uses a window of its own because it has to be destroyed inside the block, together with
        // the local strong reference to its controller. A cycle between controller and view would
        // keep the object alive and fail the check.
        auto screenWindow = std::make_shared<UIWindow>(CGRect{0, 0, 400, 300});
        auto rootController = std::make_shared<Recorder>("root", log);
        UIViewController::setRootViewController(*screenWindow, rootController);
        root = rootController;
    }
    EXPECT_TRUE(root.expired());
}

// Swaps the root for nothing halfway through a transition, once while presenting and once while
// dismissing. Neither screen may be kept alive by the running animation, and the completion must
// not be called later.
TEST_F(ControllerTest, ScreensLetGoDuringATransitionAreFreedAndItsEndDoesNothing) {
    enum class Phase { presenting, dismissing };
    for (const Phase phase : {Phase::presenting, Phase::dismissing}) {
        SCOPED_TRACE(phase == Phase::presenting ? "presenting" : "dismissing");
        std::weak_ptr<UIViewController> presenter, presented;
        bool completed = false;
        // Declared outside the inner block so that the window and the views left in it outlive the
        // controllers.
        auto screenWindow = std::make_shared<UIWindow>(CGRect{0, 0, 400, 300});
        {
            auto rootController = std::make_shared<Recorder>("root", log);
            UIViewController::setRootViewController(*screenWindow, rootController);
            auto cover = std::make_shared<Recorder>("cover", log);
            if (phase == Phase::presenting) {
                rootController->present(cover, true, [&completed] { completed = true; });
            } else {
                // Presented without animation, so that the dismissal is the only transition in
                // progress.
                rootController->present(cover, false);
                rootController->dismiss(true, [&completed] { completed = true; });
            }
            TestSupport::advance(UIViewController::transitionDuration / 2);
            presenter = rootController;
            presented = cover;
            // Gives up the window's hold on the root. The local strong references go at the end of
            // the block, which leaves only the weak ones.
            UIViewController::setRootViewController(*screenWindow, nullptr);
        }
        EXPECT_TRUE(presenter.expired());
        EXPECT_TRUE(presented.expired());
        // Moves past the moment the transition would have ended, when a leftover end handler would
        // run and set the flag.
        TestSupport::advance(1);
        EXPECT_FALSE(completed);
        // The views the window still shows no longer report to their controllers.
        for (const auto& view : screenWindow->subviews()) {
            // The new frame and the layout request make the window lay these views out again,
            // which would reach a freed controller if a view still pointed at it.
            view->setFrame({0, 0, 200, 100});
            view->setNeedsLayout();
        }
        screenWindow->layoutIfNeeded();
    }
}

// One screen goes through four presentations: by a first and a second presenter, without and then
// with animation. Each has to start from a state with no trace of the one before.
TEST_F(ControllerTest, AScreenKeptAfterItsPresenterWentAwayCanBePresentedAgain) {
    // A screen kept for reuse outlives the screen that showed it; the next one may show it again.
    auto kept = std::make_shared<Recorder>("kept", log);
    kept->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated);
        {
            auto first = installRoot();
            first->present(kept, animated);
            TestSupport::advance(1);
            // Confirms the link exists first; otherwise the null check after the block would prove
            // nothing.
            ASSERT_EQ(kept->presentingViewController(), first.get());
            // With the root cleared and "first" leaving scope the presenter is freed, while "kept"
            // lives on through the outer reference. Its back link must then read null and its view
            // must be out of the hierarchy.
            UIViewController::setRootViewController(*window, nullptr);
        }
        EXPECT_EQ(kept->presentingViewController(), nullptr);
        EXPECT_EQ(kept->view().superview(), nullptr);
        auto second = installRoot();
        second->present(kept, animated);
        TestSupport::advance(1);
        EXPECT_EQ(second->presentedViewController(), kept);
        EXPECT_EQ(kept->presentingViewController(), second.get());
        EXPECT_TRUE(kept->isVisible());
        // Here the presenter is still alive, so the link is cleared by an ordinary dismissal, and
        // the next round begins with a free screen.
        second->dismiss(false);
        TestSupport::advance(1);
        EXPECT_EQ(kept->presentingViewController(), nullptr);
        UIViewController::setRootViewController(*window, nullptr);
    }
}

TEST_F(ControllerTest, AFirstResponderThatGoesAwayLeavesNoneBehind) {
    class KeyTaker : public UIViewController {
        bool canBecomeFirstResponder() const override { return true; }
    };
    auto screen = std::make_shared<KeyTaker>();
    ASSERT_TRUE(screen->becomeFirstResponder());
    // Drops the last reference while the controller still holds first responder status, so its
    // destruction has to clear the current responder.
    screen.reset();
    EXPECT_EQ(UIResponder::currentFirstResponder(), nullptr);
    // With no responder left the key is reported as not taken. A stale pointer would be followed
    // here.
    EXPECT_FALSE(window->sendKey({"a", "a", 0}));
}

// Dismisses a screen with the keyboard held in four different places. In three of them it must go
// to the presenter; a field of the presenter that already holds it must keep it, since that field
// does not leave with the screen.
TEST_F(ControllerTest, TheKeyboardComesBackToThePresenterWhenThePresentedScreenThatHeldItGoes) {
    class KeyTaker : public UIViewController {
    public:
        bool canBecomeFirstResponder() const override { return true; }
    };
    enum class Holder { fieldOfPresented, presented, nothing, fieldOfPresenter };
    for (const auto holder :
         {Holder::fieldOfPresented, Holder::presented, Holder::nothing, Holder::fieldOfPresenter}) {
        auto presenter = std::make_shared<KeyTaker>();
        UIViewController::setRootViewController(*window, presenter);
        auto presenterField = std::make_shared<UITextField>(CGRect{0, 0, 100, 30});
        presenter->view().addSubview(presenterField);
        // The presenter holds the keyboard before it presents, which is the state that should come
        // back.
        ASSERT_TRUE(presenter->becomeFirstResponder());
        auto presented = std::make_shared<KeyTaker>();
        presenter->present(presented, false);
        auto field = std::make_shared<UITextField>(CGRect{0, 0, 100, 30});
        presented->view().addSubview(field);
        switch (holder) {
        case Holder::fieldOfPresented:
            ASSERT_TRUE(field->becomeFirstResponder());
            break;
        case Holder::presented:
            ASSERT_TRUE(presented->becomeFirstResponder());
            break;
        case Holder::nothing:
            // Leaves no first responder at all when the dismissal begins, and the presenter is
            // still expected to get the keyboard back.
            ASSERT_TRUE(presenter->resignFirstResponder());
            break;
        case Holder::fieldOfPresenter:
            ASSERT_TRUE(presenterField->becomeFirstResponder());
            break;
        }
        presented->dismiss(true);
        TestSupport::advance(1);
        ASSERT_FALSE(presenter->presentedViewController());
        // The cast gives both branches a common type. A text field pointer and a KeyTaker pointer
        // do not convert to each other, so the conditional would not compile without it.
        const UIResponder* expected = holder == Holder::fieldOfPresenter
                                          ? static_cast<UIResponder*>(presenterField.get())
                                          : presenter.get();
        EXPECT_EQ(UIResponder::currentFirstResponder(), expected) << int(holder);
        // Releases this round's screens before the next round builds its own.
        UIViewController::setRootViewController(*window, nullptr);
    }
}

// The refusal is silent and leaves the first presentation alone. Because b's view is still
// unloaded afterwards, the refusal has to come before any work on the new screen.
TEST_F(ControllerTest, SecondPresentationWhilePresentingIsRefused) {
    auto rootController = installRoot();
    auto a = std::make_shared<Recorder>("a", log), b = std::make_shared<Recorder>("b", log);
    rootController->present(a, false);
    rootController->present(b, false);
    EXPECT_EQ(rootController->presentedViewController(), a);
    EXPECT_FALSE(b->isViewLoaded());
}

TEST_F(ControllerTest, SeguePreparesTheDestinationBeforeItAppears) {
    // The final true marks this scene as the one instantiateInitialViewController makes. The
    // factory runs when a scene is instantiated, not here.
    UIStoryboard::registerScene(
        "", "Main", "first", [&] { return std::make_shared<Recorder>("first", log); }, true);
    UIStoryboard::registerScene("", "Main", "second",
                                [&] { return std::make_shared<Recorder>("second", log); });
    // The order is source scene, segue identifier, destination scene: "toSecond" leads from
    // "first" to "second".
    UIStoryboard::registerSegue("", "Main", "first", "toSecond", "second",
                                UIStoryboardSegueKind::presentModally);
    auto storyboard = UIStoryboard::named("Main");
    ASSERT_TRUE(storyboard);
    auto first = storyboard->instantiateInitialViewController();
    UIViewController::setRootViewController(*window, first);
    log.clear();

    // Wrapped in std::string because Recorder::prepare casts the sender to exactly that type.
    EXPECT_TRUE(first->performSegue("toSecond", std::string("song.wav")));
    // Guards the three indexed reads. Only the start of the log is compared, so later appear
    // entries are free to follow or not.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "first.prepare:toSecond:song.wav");
    EXPECT_EQ(log[1], "second.didLoad");
    EXPECT_EQ(log[2], "second.willAppear");
    auto second = std::dynamic_pointer_cast<Recorder>(first->presentedViewController());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->received, "song.wav");
    // An identifier that was not registered for the scene gives false, not an exception.
    EXPECT_FALSE(first->performSegue("missing", std::string()));
}

TEST_F(ControllerTest, AnEmbedSegueFillsItsContainerWithAPreparedChild) {
    // A scene that embeds another in a container while its view loads.
    struct Host : UIViewController {
        // The base call comes first so that a view exists for the container to be added to. The
        // embedding then runs inside loading, before the host has appeared.
        void loadView() override {
            UIViewController::loadView();
            container = std::make_shared<UIView>(CGRect{20, 30, 200, 100});
            view().addSubview(container);
            embedded = performEmbedSegue("embed", *container);
        }
        // Notes whether the destination's view was loaded when prepare ran. "embed unloaded" means
        // data can be handed over before the child's viewDidLoad.
        void prepare(UIStoryboardSegue& segue, const std::any&) override {
            prepared = segue.identifier() + (segue.destination()->isViewLoaded() ? " loaded" : " unloaded");
        }
        std::shared_ptr<UIView> container;
        bool embedded = false;
        std::string prepared;
    };
    UIStoryboard::registerScene("", "Main", "host", [] { return std::make_shared<Host>(); });
    UIStoryboard::registerScene("", "Main", "inner",
                                [&] { return std::make_shared<Recorder>("inner", log); });
    UIStoryboard::registerSegue("", "Main", "host", "embed", "inner", UIStoryboardSegueKind::embed);
    auto host =
        std::dynamic_pointer_cast<Host>(UIStoryboard::named("Main")->instantiateViewController("host"));
    ASSERT_TRUE(host);
    // Becoming root loads the host's view, and that is what runs loadView and the embedding.
    UIViewController::setRootViewController(*window, host);
    window->layoutIfNeeded();
    EXPECT_TRUE(host->embedded);
    EXPECT_EQ(host->prepared, "embed unloaded");
    ASSERT_EQ(host->children().size(), 1u);
    const auto& inner = host->children().front();
    EXPECT_EQ(inner->parent(), host.get());
    EXPECT_EQ(inner->view().superview(), host->container.get());
    // The child fills the container's bounds, so its origin is 0, 0 although the container itself
    // sits at 20, 30.
    EXPECT_EQ(inner->view().frame(), (CGRect{0, 0, 200, 100}));
    // It is no segue to perform later.
    EXPECT_FALSE(host->performSegue("embed"));
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(ControllerTest, ShowSeguePushesOntoTheNavigationStack) {
    UIStoryboard::registerScene("", "Main", "list", [&] { return std::make_shared<Recorder>("list", log); });
    UIStoryboard::registerScene("", "Main", "detail", [&] {
        auto detail = std::make_shared<Recorder>("detail", log);
        // The title is set when the scene is made, so the navigation bar can show it once the
        // controller is pushed.
        detail->navigationItem().title = "Detail";
        return detail;
    });
    UIStoryboard::registerSegue("", "Main", "list", "open", "detail", UIStoryboardSegueKind::show);
    auto list = UIStoryboard::named("Main")->instantiateViewController("list");
    list->navigationItem().title = "List";
    // The list is the bottom of the stack. The segue is performed on the list, and the push has to
    // find its way to this enclosing controller.
    auto nav = std::make_shared<UINavigationController>(list);
    UIViewController::setRootViewController(*window, nav);
    log.clear();
    ASSERT_TRUE(list->performSegue("open", std::string("x")));
    TestSupport::advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->navigationBar().titleLabel().text(), "Detail");
    ASSERT_FALSE(nav->navigationBar().buttons().empty());
    // Looks for the previous screen's title inside the first button's text, so the button may
    // carry more than the bare word.
    EXPECT_NE(nav->navigationBar().buttons().front()->currentTitle().find("List"), std::string::npos);
    EXPECT_NE(std::find(log.begin(), log.end(), "list.didDisappear"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "detail.didAppear"), log.end());
    // The covered screen leaves the view hierarchy but stays on the stack, so the pop below can
    // return to it.
    EXPECT_EQ(list->view().superview(), nullptr);
    nav->popViewController(false);
    EXPECT_EQ(nav->topViewController(), list.get());
}

TEST_F(ControllerTest, NibConnectsOutletsToItsOwnerAfterBuildingTheTree) {
    struct Owner : UIViewController {
        // Names the nib this controller loads its view from; it must match the name and bundle
        // string passed to registerNib.
        Owner() : UIViewController("Panel", "") {}
        std::shared_ptr<UIView> badge;
        bool badgeConnectedAtLoad = false;
        // Records whether the outlet was set by the time loading is announced, an order a check
        // after loading could not reveal.
        void viewDidLoad() override { badgeConnectedAtLoad = badge != nullptr; }
    };
    // Takes two functions: one builds the objects and returns the top-level ones, the other
    // connects them to the owner. The badge is not returned by itself and is reached as the first
    // subview of the panel.
    UINib::registerNib(
        "Panel", "",
        [] {
            auto panel = std::make_shared<UIView>();
            auto badge = std::make_shared<UIView>();
            badge->tag = 7;
            panel->addSubview(badge);
            return std::vector<std::shared_ptr<UIView>>{panel};
        },
        [](UIResponder& owner, const std::vector<std::shared_ptr<UIView>>& objects) {
            // Casting to a reference throws std::bad_cast if the nib is loaded for an owner of
            // another class.
            auto& o = dynamic_cast<Owner&>(owner);
            o.setView(objects[0]);
            o.badge = objects[0]->subviews()[0];
        });
    auto owner = std::make_shared<Owner>();
    owner->loadViewIfNeeded();
    EXPECT_TRUE(owner->badgeConnectedAtLoad);
    EXPECT_EQ(owner->badge->tag, 7);
}

} // namespace

// A screen presented where an overlay lies over its presenter, or just after one went, takes no
// click for a moment: a click meant for the overlay's Cancel as its work ended goes nowhere.
TEST_F(ControllerTest, AScreenThatReplacesAnOverlayTakesNoClickAtFirst) {
    enum class Overlay { leftJustBefore, stillShown, leftLongBefore, none };
    // An overlay that is still shown, or has only just left, guards the new screen. With no
    // overlay, or one gone for the whole guard time, the first click counts at once.
    const struct {
        Overlay overlay;
        bool guarded;
    } cases[] = {{Overlay::leftJustBefore, true},
                 {Overlay::stillShown, true},
                 {Overlay::leftLongBefore, false},
                 {Overlay::none, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.overlay));
        auto rootController = installRoot();
        int cancels = 0, clicks = 0;
        auto overlay = std::make_shared<UIView>();
        overlay->isScreenOverlay = true;
        overlay->setFrame(window->bounds());
        auto cancel = std::make_shared<UIButton>();
        // Cancel and the new screen's button both cover the whole window, so a single tap position
        // could reach either, and the two counters tell which one got it.
        cancel->setFrame(window->bounds());
        cancel->addAction([&](auto&&...) { ++cancels; }, UIControlEventTouchUpInside);
        overlay->addSubview(cancel);
        if (c.overlay != Overlay::none)
            rootController->view().addSubview(overlay);
        if (c.overlay == Overlay::leftJustBefore || c.overlay == Overlay::leftLongBefore)
            overlay->removeFromSuperview();
        // Waits exactly the guard time after the removal, the earliest moment at which presenting
        // is expected to be unguarded.
        if (c.overlay == Overlay::leftLongBefore)
            TestSupport::advance(UIViewController::overlayReplacementClickGuard);

        auto next = std::make_shared<UIViewController>();
        // Keeps the presenter's view in place beneath the new screen, so in the stillShown case
        // the overlay is really still there.
        next->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
        next->modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
        auto button = std::make_shared<UIButton>();
        button->setFrame(window->bounds());
        button->addAction([&](auto&&...) { ++clicks; }, UIControlEventTouchUpInside);
        next->view().addSubview(button);
        rootController->present(next, true);
        const CGPoint middle{200, 150};
        // Taps right after an animated present with no time passed, so the unguarded cases also
        // show that a screen takes clicks while it is still fading in.
        window->tap(middle);
        EXPECT_EQ(clicks, c.guarded ? 0 : 1);
        // A guarded click is swallowed, not passed down to the overlay's Cancel below.
        EXPECT_EQ(cancels, 0);
        if (c.guarded) {
            // Tests both sides of the limit: at nine tenths of the guard time a tap is still
            // ignored, and with the last tenth added it counts.
            TestSupport::advance(UIViewController::overlayReplacementClickGuard * 0.9);
            window->tap(middle);
            EXPECT_EQ(clicks, 0) << "still too soon";
            TestSupport::advance(UIViewController::overlayReplacementClickGuard * 0.1);
            window->tap(middle);
            EXPECT_EQ(clicks, 1) << "the guard is over";
        }
        UIViewController::setRootViewController(*window, nullptr);
    }
}
