/*
 * Feeds made-up touches to a small view tree and checks which recognisers and controls answer, and
 * in what order. Handlers append words to a shared log, which the tests compare with an expected
 * sequence and clear between scenarios. Time is moved on with advance(), so limits such as the
 * press duration can be approached from just below and just above. The recognisers sit on pad or
 * on a view inside it and compete for the same touches.
 */
#include "UIKitTesting.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Events/UILongPressGestureRecognizer.h"
#include "UIKit/Events/UIPanGestureRecognizer.h"
#include "UIKit/Events/UISwipeGestureRecognizer.h"
#include "UIKit/Events/UITapGestureRecognizer.h"

#include <string>
#include <vector>

using namespace UIKit;
using State = UIGestureRecognizerState;
using TestSupport::advance;

class Gestures : public UIKitTest {
protected:
    // Attaches pad in the constructor and not in SetUp, so the base class must have made root in
    // its own constructor.
    Gestures() {
        pad = make<UIView>(CGRect{0, 0, 400, 300});
        root->addSubview(pad);
    }
    // Lets no time pass after lifting, so the test decides the gap to the next tap.
    void tapAt(CGPoint p) {
        touch(UITouchPhase::began, p);
        advance(0.05);
        touch(UITouchPhase::ended, p);
    }
    std::shared_ptr<UIView> pad;
    std::vector<std::string> log;
};

TEST_F(Gestures, ControlActionWinsOverAncestorTap) {
    auto tap = std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) { log.push_back("tap"); });
    pad->addGestureRecognizer(tap);
    auto button = make<UIButton>();
    button->setFrame({10, 10, 100, 40});
    button->addAction([&](UIControl&, const UIEvent*) { log.push_back("button"); },
                      UIControlEventTouchUpInside);
    pad->addSubview(button);

    // The first point is inside the button (x 10 to 110, y 10 to 50) and the second is on bare
    // pad. One word from each shows that the ancestor's tap does not fire along with the button.
    tapAt({50, 30});
    tapAt({200, 200});
    advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"button", "tap"}));

    // A double tap over the button still belongs to the ancestor: only single taps are the control's.
    log.clear();
    pad->removeGestureRecognizer(tap.get());
    auto twice =
        std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) { log.push_back("double"); });
    twice->numberOfTapsRequired = 2;
    pad->addGestureRecognizer(twice);
    tapAt({50, 30});
    advance(0.1);
    tapAt({50, 30});
    // The first tap fires the button at once, without waiting for a second. The second completes
    // the double tap, and the button stays silent for it.
    EXPECT_EQ(log, (std::vector<std::string>{"button", "double"}));
}

TEST_F(Gestures, RecognisedGestureCancelsTheViewsTouches) {
    auto button = make<UIButton>();
    button->setFrame({10, 10, 100, 40});
    button->addAction([&](UIControl&, const UIEvent*) { log.push_back("up"); }, UIControlEventTouchUpInside);
    button->addAction([&](UIControl&, const UIEvent*) { log.push_back("cancel"); },
                      UIControlEventTouchCancel);
    pad->addSubview(button);
    auto pan = std::make_shared<UIPanGestureRecognizer>([&](UIGestureRecognizer& g) {
        if (g.state() == State::began)
            log.push_back("pan");
    });
    pad->addGestureRecognizer(pan);
    // The drag begins and ends inside the button, so without the pan its release would log "up".
    // The pan's handler runs before the button hears of the cancellation.
    drag({20, 30}, {90, 30}, 0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"pan", "cancel"}));
}

TEST_F(Gestures, DoubleTapBeatsSingleTapThatRequiresItsFailure) {
    auto single =
        std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) { log.push_back("single"); });
    auto twice =
        std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) { log.push_back("double"); });
    twice->numberOfTapsRequired = 2;
    // Makes the single tap wait until the double tap has failed; the rest of the test measures
    // that wait.
    single->requireGestureRecognizerToFail(twice);
    pad->addGestureRecognizer(single);
    pad->addGestureRecognizer(twice);

    tapAt({100, 100});
    advance(0.1);
    EXPECT_TRUE(log.empty()) << "the single tap waits for the double tap to fail";
    tapAt({102, 101});
    advance(1);
    EXPECT_EQ(log, std::vector<std::string>{"double"});

    log.clear();
    tapAt({100, 100});
    // Stops 0.02 s short of the limit, then goes 0.02 s past it, so the single tap must fire
    // within that narrow span.
    advance(UITapGestureRecognizer::maximumTapInterval - 0.02);
    EXPECT_TRUE(log.empty());
    advance(0.04);
    EXPECT_EQ(log, std::vector<std::string>{"single"}) << "once the second tap is overdue";

    // Taps too far apart in space are two single taps.
    log.clear();
    tapAt({100, 100});
    advance(0.1);
    // The second tap is 250 pt away (200 across, 150 down), too far to complete a double tap,
    // whereas the earlier one was about 2 pt off and counted.
    tapAt({300, 250});
    advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"single", "single"}));
}

TEST_F(Gestures, LongPressTimingMovementAndPriorityOverTap) {
    // States other than began and changed are logged as "ended", a cancelled press included.
    auto press = std::make_shared<UILongPressGestureRecognizer>([&](UIGestureRecognizer& g) {
        log.push_back(g.state() == State::began     ? "began"
                      : g.state() == State::changed ? "changed"
                                                    : "ended");
    });
    press->minimumPressDuration = 0.8;
    auto tap = std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) { log.push_back("tap"); });
    pad->addGestureRecognizer(press);
    pad->addGestureRecognizer(tap);

    touch(UITouchPhase::began, {50, 50});
    advance(0.79);
    EXPECT_TRUE(log.empty());
    advance(0.02);
    EXPECT_EQ(log, std::vector<std::string>{"began"});
    // Moving 30 pt after the press has begun just reports a change. In the last scenario 20 pt
    // before that moment is enough to rule out press and tap.
    touch(UITouchPhase::moved, {80, 50});
    touch(UITouchPhase::ended, {80, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"began", "changed", "ended"}))
        << "no tap once the press has begun";

    log.clear();
    touch(UITouchPhase::began, {50, 50});
    advance(0.3);
    touch(UITouchPhase::ended, {50, 50});
    advance(1);
    EXPECT_EQ(log, std::vector<std::string>{"tap"}) << "lifted early: a tap, no press";

    log.clear();
    touch(UITouchPhase::began, {50, 50});
    touch(UITouchPhase::moved, {70, 50});
    advance(1);
    touch(UITouchPhase::ended, {70, 50});
    EXPECT_TRUE(log.empty()) << "moving beyond the allowance fails both";
}

TEST_F(Gestures, PanReportsTranslationAndVelocitySwipeTakesDirections) {
    std::vector<CGPoint> translations;
    CGPoint velocity;
    auto pan = std::make_shared<UIPanGestureRecognizer>([&](UIGestureRecognizer& g) {
        // The cast holds because this handler is attached to a pan recogniser and nothing else.
        auto& p = static_cast<UIPanGestureRecognizer&>(g);
        translations.push_back(p.translationInView(pad.get()));
        if (g.state() == State::ended)
            velocity = p.velocityInView(pad.get());
    });
    pad->addGestureRecognizer(pan);
    drag({100, 100}, {200, 150}, 0.5, 10);
    ASSERT_FALSE(translations.empty());
    // The translation counts from the first touch, so the distance covered before the pan was
    // recognised is not lost. The speed is 100 / 0.5 = 200 and 50 / 0.5 = 100 pt per second.
    EXPECT_NEAR(translations.back().x, 100, 1e-9);
    EXPECT_NEAR(translations.back().y, 50, 1e-9);
    EXPECT_NEAR(velocity.x, 200, 1);
    EXPECT_NEAR(velocity.y, 100, 1);
    pad->removeGestureRecognizer(pan.get());

    auto swipe =
        std::make_shared<UISwipeGestureRecognizer>([&](UIGestureRecognizer&) { log.push_back("swipe"); });
    // Directions are bits that can be combined, so one recogniser takes both left and up.
    swipe->direction = UISwipeDirectionLeft | UISwipeDirectionUp;
    pad->addGestureRecognizer(swipe);
    // The accepted strokes drift 5 pt sideways over 100. The slow one makes 50 pt per second where
    // the others make about 500, and the diagonal goes 80 pt left and 80 pt down, so neither axis
    // leads.
    const std::vector<std::tuple<CGPoint, CGPoint, double, bool>> strokes{
        {{300, 100}, {200, 105}, 0.2, true},  // left
        {{200, 250}, {205, 150}, 0.2, true},  // up
        {{100, 100}, {200, 100}, 0.2, false}, // right is not allowed
        {{300, 100}, {200, 100}, 2.0, false}, // too slow
        {{300, 100}, {220, 180}, 0.2, false}, // diagonal
    };
    for (const auto& [from, to, seconds, recognised] : strokes) {
        log.clear();
        drag(from, to, seconds);
        advance(1);
        EXPECT_EQ(log.size(), recognised ? 1u : 0u)
            << from.x << "," << from.y << " → " << to.x << "," << to.y;
    }
}

// Answers from two plain flags, so a test can change the rules between drags while the recognisers
// stay attached.
class PreferSimultaneous : public UIGestureRecognizerDelegate {
public:
    bool shouldRecognizeSimultaneouslyWith(UIGestureRecognizer&, UIGestureRecognizer&) override {
        return allow;
    }
    bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override { return begin; }
    bool allow = true;
    bool begin = true;
};

TEST_F(Gestures, DelegateDecidesBeginningAndSimultaneity) {
    PreferSimultaneous delegate;
    auto inner = make<UIView>(CGRect{50, 50, 100, 100});
    pad->addSubview(inner);
    auto innerPan = std::make_shared<UIPanGestureRecognizer>([&](UIGestureRecognizer& g) {
        if (g.state() == State::began)
            log.push_back("inner");
    });
    auto outerPan = std::make_shared<UIPanGestureRecognizer>([&](UIGestureRecognizer& g) {
        if (g.state() == State::began)
            log.push_back("outer");
    });
    // Just the inner pan gets a delegate, so one side's consent is enough for both to run. The
    // delegate is held by pointer and must outlive the drags.
    innerPan->delegate = &delegate;
    inner->addGestureRecognizer(innerPan);
    pad->addGestureRecognizer(outerPan);

    drag({60, 60}, {120, 60}, 0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
    log.clear();
    // Without consent the pan on the deeper view wins. Once its delegate also refuses to let it
    // begin, the outer pan gets the touch instead.
    delegate.allow = false;
    drag({60, 60}, {120, 60}, 0.2);
    EXPECT_EQ(log, std::vector<std::string>{"inner"});
    log.clear();
    delegate.begin = false;
    drag({60, 60}, {120, 60}, 0.2);
    EXPECT_EQ(log, std::vector<std::string>{"outer"});
}
