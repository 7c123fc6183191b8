/*
 * Drives sliders, switches, segments, text fields and scroll views through the window as a user
 * would, with touches, taps, drags, keys and wheel steps, and checks the values they end on and
 * the actions or delegate calls they send. Actions and small delegate classes log into vectors or
 * counters, so a test can compare both the order and the number of events. Points given to the
 * window are in its coordinates, while track and thumb rectangles are in the slider's own, hence
 * the added 50. Scrolling goes on after the finger lifts, so those tests advance the clock before
 * they read the resting offset.
 */
#include "UIKitTesting.h"

#include "UIKit/Controls/UISegmentedControl.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/Controls/UISwitch.h"
#include "UIKit/Controls/UITextField.h"
#include "UIKit/Lists/UIScrollView.h"

#include <string>
#include <vector>

using namespace UIKit;
using TestSupport::advance;

using Controls = UIKitTest;

// The range of 20 is spread over the travel of the thumb, which is the track's width less the
// thumb's. Starting at 0, a quarter of the travel adds 5 and the full travel would add 20, which
// is held at 10.
TEST_F(Controls, SliderTracksTheThumbClampsAndIgnoresCodeChanges) {
    auto slider = make<UISlider>(CGRect{50, 100, 300, 31});
    slider->setMinimumValue(-10);
    slider->setMaximumValue(10);
    root->addSubview(slider);
    std::vector<float> sent;
    slider->addAction(
        [&](UIControl& c, const UIEvent*) { sent.push_back(static_cast<UISlider&>(c).value()); },
        UIControlEventValueChanged);
    slider->setValue(42);
    EXPECT_EQ(slider->value(), 10);
    slider->setValue(0);
    EXPECT_TRUE(sent.empty()) << "values set from code send no action";
    window->layoutIfNeeded();

    const CGRect track = slider->trackRect(slider->bounds());
    const CGRect thumb = slider->thumbRect(slider->bounds(), track, 0);
    EXPECT_NEAR(thumb.midX(), 150, 1e-9);
    const CGFloat travel = track.size.width - thumb.size.width;
    // With the value 0 in the middle of the range the thumb's centre is at 150 in the slider, 200
    // in the window. Grabbing at 203 must not make the value jump by those 3 points.
    const CGPoint grab{50 + thumb.midX() + 3, 115}; // a little right of the thumb's centre

    touch(UITouchPhase::began, grab);
    touch(UITouchPhase::moved, {grab.x + travel / 4, 115});
    EXPECT_NEAR(slider->value(), 5, 1e-4) << "the grab offset is kept";
    // y 140 is below the slider, which ends at 131; the touch began on it and is still followed.
    touch(UITouchPhase::moved, {grab.x + travel, 140});
    EXPECT_EQ(slider->value(), 10) << "clamped at the maximum";
    touch(UITouchPhase::moved, {-500, 115});
    touch(UITouchPhase::ended, {-500, 115});
    EXPECT_EQ(slider->value(), -10);
    // One action for each of the three moves, with the values 5, 10 and -10. Neither the touch
    // down nor the lift at the same point adds one.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent.back(), -10);

    // Not continuous: one action when the finger lifts.
    sent.clear();
    slider->isContinuous = false;
    // The thumb now rests at the minimum, so its rectangle is asked for again. Half the travel
    // from -10 leads to 0.
    const CGRect start = slider->thumbRect(slider->bounds(), track, slider->value());
    drag({50 + start.midX(), 115}, {50 + start.midX() + travel / 2, 115}, 0.2);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_NEAR(slider->value(), 0, 1e-4);
}

// Desktop habits: a click on the track moves the thumb there (and a drag goes on from it), each
// notch of the wheel steps a twentieth of the range, up or right raising it; every change sends
// value-changed, a step at either end sends nothing.
TEST_F(Controls, SliderMovesToAClickOnItsTrackAndStepsWithTheWheel) {
    auto slider = make<UISlider>(CGRect{50, 100, 300, 31});
    root->addSubview(slider);
    std::vector<float> sent;
    slider->addAction(
        [&](UIControl& c, const UIEvent*) { sent.push_back(static_cast<UISlider&>(c).value()); },
        UIControlEventValueChanged);
    window->layoutIfNeeded();
    const CGRect track = slider->trackRect(slider->bounds());
    const CGFloat thumbWidth = slider->thumbRect(slider->bounds(), track, 0).size.width;
    // Turns a value from 0 to 1 into the window point where the thumb's centre would be. The
    // centre starts half a thumb inside the track's left edge and covers the track's width less
    // one thumb.
    const auto pointFor = [&](float value) {
        return CGPoint{50 + track.minX() + thumbWidth / 2 + (track.size.width - thumbWidth) * value, 115};
    };

    window->tap(pointFor(0.75f));
    EXPECT_NEAR(slider->value(), 0.75, 1e-4) << "a click on the track";
    ASSERT_FALSE(sent.empty());
    EXPECT_NEAR(sent.front(), 0.75, 1e-4);
    // The thumb is at 0.75 when this drag starts at 0.25, so the touch has to bring it over first
    // and then carry it to 0.5.
    drag(pointFor(0.25f), pointFor(0.5f), 0.2);
    EXPECT_NEAR(slider->value(), 0.5, 1e-4) << "a drag that began on the track";

    sent.clear();
    // Each row starts from the value the row before left, beginning at 0.5, with 0.05 to a notch.
    // Half notches add up until they make a whole one, and the last row would reach 1.55 but stops
    // at 1.
    const struct {
        CGPoint delta;
        float value;
    } wheel[] = {
        {{0, -UIScrollWheelNotch}, 0.55f},     // up
        {{0, UIScrollWheelNotch * 2}, 0.45f},  // two notches down
        {{UIScrollWheelNotch, 0}, 0.5f},       // right
        {{0, -UIScrollWheelNotch / 2}, 0.5f},  // half a notch: not yet
        {{0, -UIScrollWheelNotch / 2}, 0.55f}, // the other half
        {{0, -UIScrollWheelNotch * 20}, 1.0f}, // clamped
    };
    for (const auto& w : wheel) {
        // The pointer stays near 0.1, away from the thumb, since the wheel steps from the current
        // value and not from where the pointer is. The half notch that changes nothing is still
        // taken.
        EXPECT_TRUE(window->sendScrollWheel(pointFor(0.1f), w.delta));
        EXPECT_NEAR(slider->value(), w.value, 1e-4) << w.delta.x << " " << w.delta.y;
    }
    // Six turns of the wheel but five actions, because the first half notch changed no value.
    EXPECT_EQ(sent.size(), 5u);
    window->sendScrollWheel(pointFor(0.1f), {0, -UIScrollWheelNotch});
    EXPECT_EQ(sent.size(), 5u) << "nothing to step at the end";
    slider->setEnabled(false);
    // A disabled slider does not take the wheel at all: the call returns false and the value
    // stays.
    EXPECT_FALSE(window->sendScrollWheel(pointFor(0.1f), {0, UIScrollWheelNotch}));
    EXPECT_EQ(slider->value(), 1.0f);
}

// Both controls are first set from code and then tapped. The counts of 1 at the end therefore also
// show that setOn and setSelectedSegmentIndex sent nothing.
TEST_F(Controls, SwitchAndSegmentsSendValueChangedOnlyFromTouches) {
    auto toggle = make<UISwitch>();
    toggle->setFrame({10, 10, 51, 31});
    auto segments = make<UISegmentedControl>(std::vector<std::string>{"Low", "Mid", "High"});
    segments->setFrame({10, 60, 300, 32});
    root->addSubview(toggle);
    root->addSubview(segments);
    int toggles = 0, changes = 0;
    toggle->addAction([&](UIControl&, const UIEvent*) { ++toggles; }, UIControlEventValueChanged);
    segments->addAction([&](UIControl&, const UIEvent*) { ++changes; }, UIControlEventValueChanged);

    toggle->setOn(true);
    segments->setSelectedSegmentIndex(0);
    window->tap({30, 25});
    EXPECT_FALSE(toggle->isOn());
    // The segments are 100 points wide from x 10, so 250 lies 240 points in, on the third one,
    // index 2.
    window->tap({250, 75});
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    window->tap({250, 75});
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(changes, 1) << "touching the selected segment again changes nothing";
    // There are three segments, so index 7 is out of range and leaves none selected instead of
    // picking the last.
    segments->setSelectedSegmentIndex(7);
    EXPECT_EQ(segments->selectedSegmentIndex(), UISegmentedControl::noSegment);
}

// Refuses a typed "#" and lets other changes through. On return it counts the call and ends
// editing itself by resigning first responder, which is what sends the field's end event.
class ReturnCounter : public UITextFieldDelegate {
public:
    bool shouldChangeCharacters(UITextField&, std::size_t, std::size_t, const std::string& s) override {
        return s != "#";
    }
    bool textFieldShouldReturn(UITextField& field) override {
        ++returns;
        field.resignFirstResponder();
        return false;
    }
    int returns = 0;
};

class ShortcutView : public UIView {
public:
    std::vector<UIKeyCommand> keyCommands() const override {
        // keyCommands is const, so this is const in the handler too and the cast is what lets it
        // count.
        return {{"s", UIKeyModifierCommand, [this] { ++const_cast<ShortcutView*>(this)->saves; }, "Save"}};
    }
    int saves = 0;
};

// The field lies inside the ShortcutView, so a key typed there can find the view's Command-S
// further up the responder chain before it is treated as text.
TEST_F(Controls, TextFieldTypingDelegateAndKeyCommands) {
    auto screen = make<ShortcutView>();
    screen->setFrame({0, 0, 400, 300});
    root->addSubview(screen);
    auto field = make<UITextField>(CGRect{10, 10, 200, 34});
    field->placeholder = "Preset name";
    ReturnCounter delegate;
    field->delegate = &delegate;
    screen->addSubview(field);
    std::vector<std::string> events;
    field->addAction([&](UIControl&, const UIEvent*) { events.push_back("begin"); },
                     UIControlEventEditingDidBegin);
    field->addAction([&](UIControl&, const UIEvent*) { events.push_back("changed"); },
                     UIControlEventEditingChanged);
    field->addAction([&](UIControl&, const UIEvent*) { events.push_back("end"); },
                     UIControlEventEditingDidEnd);

    EXPECT_FALSE(window->sendKey({"a", "a", 0})) << "nobody is editing";
    window->tap({50, 25});
    ASSERT_TRUE(field->isFirstResponder());
    for (const char* key : {"V", "o", "x", "#"})
        window->sendKey({key, key, 0});
    // The "#" was refused, so this removes the x and leaves "Vo" for the é to follow.
    window->sendKey({UIKeyInput::backspace, "", 0});
    window->sendKey({"é", "é", 0});
    EXPECT_EQ(field->text(), "Voé");
    window->sendKey({"s", "s", UIKeyModifierCommand});
    EXPECT_EQ(screen->saves, 1) << "key commands of the responder chain come first";
    EXPECT_EQ(field->text(), "Voé");
    window->sendKey({UIKeyInput::returnKey, "\r", 0});
    EXPECT_EQ(delegate.returns, 1);
    EXPECT_FALSE(field->isFirstResponder());
    // Five changes: V, o, x, the backspace and é. The refused "#" and the shortcut send none.
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "changed", "changed", "changed", "changed",
                                                "changed", "end"}));
    window->sendKey({"s", "s", UIKeyModifierCommand | UIKeyModifierShift});
    EXPECT_EQ(screen->saves, 1) << "modifiers must match";
}

// Logs the scroll view's delegate calls as short words. "release+" means that the view goes on
// moving after the finger lifts and "release" that it does not; restedAt keeps the offset seen
// inside the end call itself.
class ScrollLog : public UIScrollViewDelegate {
public:
    void scrollViewWillBeginDragging(UIScrollView&) override { events.push_back("drag"); }
    void scrollViewDidEndDragging(UIScrollView&, bool decelerate) override {
        events.push_back(decelerate ? "release+" : "release");
    }
    void scrollViewDidEndDecelerating(UIScrollView& s) override {
        events.push_back("rest");
        restedAt = s.contentOffset();
    }
    void scrollViewDidEndScrollingAnimation(UIScrollView&) override { events.push_back("animated"); }
    std::vector<std::string> events;
    CGPoint restedAt;
};

TEST_F(Controls, PagingScrollSettlesOnPagesOnTheClock) {
    auto scroll = make<UIScrollView>(CGRect{0, 0, 400, 300});
    scroll->setContentSize({1600, 300});
    scroll->isPagingEnabled = true;
    ScrollLog log;
    scroll->delegate = &log;
    root->addSubview(scroll);

    // A slow drag of 150 pt stays on the first page; one of 250 pt moves to the second.
    const std::vector<std::tuple<double, double, double, double>> drags{
        {300, 150, 1.0, 0}, {300, 50, 1.0, 400}, {300, 250, 0.1, 800}, {100, 300, 0.1, 400}};
    for (const auto& [from, to, seconds, page] : drags) {
        log.events.clear();
        drag({from, 150}, {to, 150}, seconds);
        EXPECT_TRUE(scroll->isDecelerating() || scroll->contentOffset().x == page);
        advance(0.1);
        EXPECT_NE(scroll->contentOffset().x, page) << "settling takes time";
        advance(1);
        EXPECT_EQ(scroll->contentOffset().x, page) << from << " → " << to;
        EXPECT_EQ(log.events, (std::vector<std::string>{"drag", "release+", "rest"}));
        EXPECT_EQ(log.restedAt.x, page);
    }
    EXPECT_EQ(scroll->contentOffset().y, 0) << "no vertical room, no vertical motion";

    log.events.clear();
    // 1200 is the furthest offset, 1600 less the width of 400. A scroll started from code reports
    // its end as an animation, with no drag or rest events.
    scroll->setContentOffset({1200, 0}, true);
    advance(1);
    EXPECT_EQ(scroll->contentOffset().x, 1200);
    EXPECT_EQ(log.events, std::vector<std::string>{"animated"});
}

TEST_F(Controls, FreeScrollDeceleratesAndStopsAtTheEdge) {
    auto scroll = make<UIScrollView>(CGRect{0, 0, 400, 300});
    scroll->setContentSize({400, 3000});
    root->addSubview(scroll);
    drag({200, 250}, {200, 50}, 0.2); // flick up at 1000 pt/s
    const double released = scroll->contentOffset().y;
    // The finger moved 200 points; the bound is lower so that some of that may be used up before
    // scrolling begins.
    EXPECT_GT(released, 150);
    std::vector<double> offsets;
    for (int i = 0; i < 5; ++i) {
        advance(0.1);
        offsets.push_back(scroll->contentOffset().y);
    }
    EXPECT_GT(offsets[0] - released, offsets[4] - offsets[3]) << "it slows down";
    advance(5);
    EXPECT_FALSE(scroll->isDecelerating());
    // Speed falls by a factor of 0.998 each millisecond, so the distance left is the speed divided
    // by -ln(0.998) * 1000, about 2.002 per second. At 1000 points a second that is about 499.5
    // points past the release.
    EXPECT_NEAR(scroll->contentOffset().y, released + 1000 / (-std::log(0.998) * 1000), 6);

    // 240 points in 0.1 seconds is 2400 points a second, enough to coast about 1200 points, while
    // the top is only some 700 away. The offset must come to rest at exactly 0.
    drag({200, 50}, {200, 290}, 0.1); // a hard flick back beyond the top
    advance(5);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}
