/*
 * Checks how view animations and layer animations move over time and what drawing they ask of the
 * window. Each test builds views under the shared root, starts a change, steps the test clock with
 * advance and compares the model value on the view with the value the layer presents at that
 * moment. Completions and stop callbacks write into locals captured by reference, and runUntilIdle
 * delivers the ones that need no time to pass. The later tests put an observer on the window's
 * layer and query its running area and sole fading layer, so layout has to be settled before they
 * start to count.
 */
#include "UIKitTesting.h"

#include "UIKit/Controls/UISlider.h"
#include "UIKit/Views/CAShapeLayer.h"
#include "UIKit/Views/UILabel.h"

#include <functional>
#include <optional>
#include <tuple>
#include <vector>

using namespace UIKit;
using TestSupport::advance;

using Animation = UIKitTest;

// The curve is linear, so the shown opacity can be worked out from the clock: a quarter of a
// second into a one second fade from 1 to 0 it is 0.75. The steps 0.25, 0.70 and 0.05 add up to
// exactly the duration, with a stop at 0.95 to show that the completion does not come early.
TEST_F(Animation, ModelChangesAtOncePresentationFollowsCompletionAtEnd) {
    auto view = make<UIView>(CGRect{0, 0, 100, 100});
    root->addSubview(view);
    std::optional<bool> finished;
    UIView::animate(
        1.0, 0, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(0); }, [&](bool f) { finished = f; });
    EXPECT_EQ(view->alpha(), 0) << "the model value changes at once";
    EXPECT_NEAR(view->layer().presented<double>("opacity"), 1, 1e-9);
    advance(0.25);
    EXPECT_NEAR(view->layer().presented<double>("opacity"), 0.75, 1e-6);
    advance(0.70);
    // This asks whether the optional is still empty, so it fails on an early completion whether
    // that reported true or false. The value itself is read after the ASSERT below has shown there
    // is one.
    EXPECT_FALSE(finished);
    advance(0.05);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(*finished);
    EXPECT_TRUE(view->layer().animationKeys().empty());
}

// The centre starts at x 5, so halfway to 100 it is shown at 52.5. The second animation runs from
// there to 0 in one second, which gives 26.25 at its own halfway point. The takeover neither
// cancels the first completion nor delays it: A is due at 1.0 and B at 0.5 + 1.0 = 1.5.
TEST_F(Animation, OverlappingAnimationsOnOnePropertyEachCompleteAtTheirOwnEnd) {
    auto view = make<UIView>(CGRect{0, 0, 10, 10});
    root->addSubview(view);
    std::vector<std::pair<char, double>> completions;
    const double start = runtime.clock().now();
    UIView::animate(
        1.0, 0, UIViewAnimationOptionCurveLinear,
        [&] {
            view->setCenter({100, 5});
        },
        [&](bool f) {
            // An upper case letter records a finished animation and a lower case one an
            // interrupted animation, so a single pair shows which block ran, with what result and
            // how long after the start.
            completions.push_back({f ? 'A' : 'a', runtime.clock().now() - start});
        });
    advance(0.5);
    // The second starts where the first is shown (x 52.5) and takes over the presentation.
    UIView::animate(
        1.0, 0, UIViewAnimationOptionCurveLinear,
        [&] {
            view->setCenter({0, 5});
        },
        [&](bool f) {
            completions.push_back({f ? 'B' : 'b', runtime.clock().now() - start});
        });
    EXPECT_NEAR(view->layer().presented<CGPoint>("position").x, 52.5, 1e-6);
    advance(0.5);
    EXPECT_NEAR(view->layer().presented<CGPoint>("position").x, 26.25, 1e-6);
    advance(0.5);
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[0].first, 'A');
    EXPECT_NEAR(completions[0].second, 1.0, 1e-6);
    EXPECT_EQ(completions[1].first, 'B');
    EXPECT_NEAR(completions[1].second, 1.5, 1e-6);
    EXPECT_EQ(view->center().x, 0);
}

// Taking the animations off the layer a quarter of the way through must report false once the run
// loop is idle, with no need for the remaining 1.5 seconds. The model already holds red, so the
// presentation falls to red as soon as nothing animates it.
TEST_F(Animation, RemovalCompletesUnfinishedWithoutWaiting) {
    auto view = make<UIView>(CGRect{0, 0, 10, 10});
    root->addSubview(view);
    std::vector<bool> results;
    UIView::animate(
        2.0, [&] { view->setBackgroundColor(UIColor::redColor()); }, [&](bool f) { results.push_back(f); });
    advance(0.5);
    view->layer().removeAllAnimations();
    TestSupport::runUntilIdle();
    ASSERT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(near(view->layer().presented<UIColor>("backgroundColor"), 1, 0, 0));
    // This goes well past the original two second end, where a completion still tied to the clock
    // would run a second time.
    advance(3);
    EXPECT_EQ(results.size(), 1u) << "the completion runs once";
}

// Delay and duration are half a second each. At 0.4 the fade has not begun, at 0.75 it is halfway
// from 1 to 0.5 and shows 0.75, and at 1.0 it is done.
TEST_F(Animation, DelayAndNothingToAnimate) {
    auto view = make<UIView>(CGRect{0, 0, 10, 10});
    root->addSubview(view);
    std::optional<bool> finished;
    UIView::animate(
        0.5, 0.5, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(0.5); },
        [&](bool f) { finished = f; });
    advance(0.4);
    EXPECT_NEAR(view->layer().presented<double>("opacity"), 1, 1e-9) << "held at the start during the delay";
    advance(0.35);
    EXPECT_NEAR(view->layer().presented<double>("opacity"), 0.75, 1e-6);
    advance(0.25);
    EXPECT_TRUE(finished.value_or(false));

    std::optional<bool> empty;
    // The block changes no property, so there is nothing to wait for: the completion reports true
    // without the clock being advanced, despite the duration of one second.
    UIView::animate(
        1, [] {}, [&](bool f) { empty = f; });
    TestSupport::runUntilIdle();
    EXPECT_TRUE(empty.value_or(false));
}

TEST_F(Animation, BasicAnimationRepeatsAutoreversesAndReplacesByKey) {
    auto shape = std::make_shared<CAShapeLayer>();
    root->layer().addSublayer(shape);
    // The model value differs from both ends of the animation, so the later check for 0.8 can tell
    // a return to the model from a stop at 0 or 1.
    shape->setStrokeEnd(0.8);
    CABasicAnimation grow("strokeEnd");
    grow.fromValue = 0.0;
    grow.toValue = 1.0;
    grow.duration = 1;
    grow.repeatCount = 2;
    grow.autoreverses = true;
    std::vector<bool> stops;
    grow.onStop = [&](bool f) { stops.push_back(f); };
    shape->addAnimation(grow, "progress");
    const std::vector<std::pair<double, double>> samples{
        {0.5, 0.5}, {0.5, 1.0}, {0.25, 0.75}, {1.0, 0.25}, {0.5, 0.75}};
    for (const auto& [step, value] : samples) {
        advance(step);
        EXPECT_NEAR(shape->presented<double>("strokeEnd"), value, 1e-6);
    }
    advance(1.0);
    EXPECT_TRUE(stops.empty()) << "two repeats there and back take four seconds";
    advance(0.25);
    EXPECT_NEAR(shape->presented<double>("strokeEnd"), 0.8, 1e-9) << "back to the model value when done";
    EXPECT_EQ(stops, std::vector<bool>{true});

    CABasicAnimation first("opacity"), second("opacity");
    first.toValue = 0.0;
    first.onStop = [&](bool f) { stops.push_back(f); };
    shape->addAnimation(first, "fade");
    // Adding under a key in use removes the animation that held it. stops still holds the true
    // from the finished stroke animation, so the false of the replaced one is its second entry.
    shape->addAnimation(second, "fade");
    TestSupport::runUntilIdle();
    EXPECT_EQ(stops, (std::vector<bool>{true, false})) << "the replaced animation stops unfinished";
    EXPECT_EQ(shape->animationKeys().size(), 1u);
}

// An idle window repaints nothing: setting a value again as it was asks for no drawing. A running
// pulse asks for its own box only, and while it is the only thing that moves it is a lone fade
// the window can lay over a kept picture; a hidden one asks for nothing.
TEST_F(Animation, OnlyChangesAskForDrawingAndAPulseForItsOwnBox) {
    auto label = make<UILabel>(CGRect{10, 20, 100, 30});
    auto slider = make<UISlider>(CGRect{10, 60, 200, 30});
    auto mover = make<UIView>(CGRect{10, 100, 40, 40});
    root->addSubview(label);
    root->addSubview(slider);
    root->addSubview(mover);
    label->setText("Tap here");
    slider->setValue(0.5f);
    window->layoutIfNeeded();
    window->layoutIfNeeded(); // settled
    int displays = 0;
    // Counts requests for drawing from here on; the two layout passes above keep the first layout
    // out of the count.
    window->layer().setDisplayObserver([&](const CGRect*) { ++displays; });
    const auto sameAgain = [&] {
        label->setText("Tap here");
        label->setAlpha(label->alpha());
        label->setBackgroundColor(UIColor::clearColor());
        label->setHidden(false);
        slider->setValue(0.5f);
        mover->setFrame(mover->frame());
        window->layoutIfNeeded();
    };
    sameAgain();
    EXPECT_EQ(displays, 0);
    label->setText("Open a file");
    // The exact number is left open, since one new text may ask for drawing more than once.
    EXPECT_GT(displays, 0);

    const double now = Foundation::Clock::currentTime();
    EXPECT_TRUE(window->layer().runningAnimationArea(now).isEmpty());
    EXPECT_EQ(window->layer().soleFadingLayer(now), nullptr);
    UIView::animate(0.9, 0, UIViewAnimationOptionRepeat | UIViewAnimationOptionAutoreverse,
                    [&] { label->setAlpha(0.4); });
    // The pulse runs 0.9 seconds each way without end, so five seconds in it is still running and
    // its area is the label's own frame.
    advance(5.0);
    const double later = Foundation::Clock::currentTime();
    EXPECT_EQ(window->layer().runningAnimationArea(later), (CGRect{10, 20, 100, 30}));
    EXPECT_EQ(window->layer().soleFadingLayer(later), &label->layer());

    UIView::animate(1.0, [&] { mover->setCenter({200, 300}); });
    // The clock has not moved since later was read, so the same time stamp serves for the queries
    // with the second animation added.
    EXPECT_EQ(window->layer().soleFadingLayer(later), nullptr) << "something moves beside the fade";
    const CGRect moving = window->layer().runningAnimationArea(later);
    // A union that equals moving means that moving already contains the window's bounds.
    EXPECT_EQ(moving.unionWith(window->layer().bounds()), moving) << "a move repaints the whole window";
    // Lets the one second move end, so that the pulse is again the only animation when the label
    // is hidden.
    advance(2.0);

    label->setHidden(true);
    const double hidden = Foundation::Clock::currentTime();
    EXPECT_TRUE(window->layer().runningAnimationArea(hidden).isEmpty())
        << "a hidden pulse changes nothing on screen";
    EXPECT_EQ(window->layer().soleFadingLayer(hidden), nullptr);
    // The observer writes to a local of this test while the window belongs to the fixture, so it
    // is taken off before displays goes out of scope.
    window->layer().setDisplayObserver(nullptr);
}

// A fade laid over the rest of the window as one picture would cover what is drawn above it (a
// pulsing hint under an overlay), so a fading layer with anything visible over it is drawn in full.
TEST_F(Animation, AFadeWithSomethingDrawnOverItIsNotLaidOverTheRest) {
    auto hint = make<UILabel>(CGRect{40, 200, 200, 40});
    auto overlay = make<UIView>(CGRect{0, 0, 320, 300});
    // The hint ends at x 240 and this view begins at 300, so the two never overlap although this
    // one is added later. The overlay covers the hint completely.
    auto aside = make<UIView>(CGRect{300, 200, 80, 40});
    root->addSubview(hint);
    root->addSubview(aside);
    root->addSubview(overlay);
    hint->setText("Tap here");
    overlay->setBackgroundColor(UIColor::blackColor().withAlphaComponent(0.8));
    window->layoutIfNeeded();
    UIView::animate(0.9, 0, UIViewAnimationOptionRepeat | UIViewAnimationOptionAutoreverse,
                    [&] { hint->setAlpha(0.4); });
    advance(2.0);
    const double now = Foundation::Clock::currentTime();
    EXPECT_EQ(window->layer().soleFadingLayer(now), nullptr) << "the overlay is drawn over the fading hint";
    overlay->setHidden(true);
    EXPECT_EQ(window->layer().soleFadingLayer(now), &hint->layer())
        << "beside the hint, not over it, nothing is in the way";
}

// A change asks for the area it changes, in the window's coordinates, never for the whole window:
// a view whose drawing alone changed (a movie's next picture) its own box; any other change its
// box with what drawing may reach past it; a move where it was and where it is; a view hidden,
// removed or added the place it took or takes. A shape's path counts wherever it lies.
TEST_F(Animation, AChangeAsksForTheAreaItChanges) {
    auto holder = make<UIView>(CGRect{30, 40, 300, 200});
    // The holder sits at (30, 40) in the window, so this frame is expected there as (40, 60, 160,
    // 90), and the circle at (100, 120) as (130, 160).
    auto picture = make<UIView>(CGRect{10, 20, 160, 90});
    auto ring = std::make_shared<CAShapeLayer>(); // no bounds of its own, as drawn shapes often have
    CGPath circle;
    circle.addEllipse({100, 120, 40, 40});
    ring->setPath(circle);
    holder->addSubview(picture);
    holder->layer().addSublayer(ring);
    root->addSubview(holder);
    window->layoutIfNeeded();
    std::vector<std::optional<CGRect>> asked;
    window->layer().setDisplayObserver(
        [&](const CGRect* area) { asked.push_back(area ? std::optional(*area) : std::nullopt); });
    picture->layer().setNeedsDisplayOfContents();
    // Here the list must match exactly: one request, with no margin around the box. The changes
    // below are held to looser bounds.
    ASSERT_EQ(asked, (std::vector<std::optional<CGRect>>{CGRect{40, 60, 160, 90}}));

    const CGRect was{40, 60, 160, 90}, moved{80, 60, 160, 90}, circleBox{130, 160, 40, 40};
    // The rows run in order on the same views, each starting from what the one before left. After
    // the move the picture stays at x 80, which is why the later rows expect moved.
    const std::vector<std::tuple<const char*, std::function<void()>, std::vector<CGRect>>> changes{
        {"a colour", [&] { picture->setBackgroundColor(UIColor::redColor()); }, {was}},
        {"a move",
         [&] {
             picture->setFrame({50, 20, 160, 90});
         },
         {was, moved}},
        {"hidden", [&] { picture->setHidden(true); }, {moved}},
        {"shown", [&] { picture->setHidden(false); }, {moved}},
        {"removed", [&] { picture->removeFromSuperview(); }, {moved}},
        {"added", [&] { holder->addSubview(picture); }, {moved}},
        {"a shape's colour", [&] { ring->setFillColor(UIColor::blueColor()); }, {circleBox}},
    };
    // A negative inset grows the rectangle, so this is the holder's frame in the window plus the
    // drawing overhang on each side.
    const CGRect within =
        CGRect{30, 40, 300, 200}.insetBy(-CALayer::drawingOverhang, -CALayer::drawingOverhang);
    for (const auto& [name, change, changed] : changes) {
        SCOPED_TRACE(name);
        asked.clear();
        change();
        ASSERT_FALSE(asked.empty());
        // A change may ask in several pieces, so they are joined before comparing. An empty first
        // entry stands in as an empty rectangle here and is then caught by the ASSERT in the loop.
        CGRect all = asked.front().value_or(CGRect{});
        for (const auto& area : asked) {
            ASSERT_TRUE(area) << "the whole window";
            all = all.unionWith(*area);
        }
        for (const CGRect& area : changed)
            EXPECT_EQ(all.unionWith(area), all) << "what changed is drawn again";
        EXPECT_EQ(within.unionWith(all), within) << "nothing outside the view that holds it";
    }
    window->layer().setDisplayObserver(nullptr);
}
