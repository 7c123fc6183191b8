// The keyboard focus: Tab's order through a screen's controls, what the focused control does with
// a key, and the ring that shows it.

#include "UIKitTesting.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Controls/UISegmentedControl.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/Controls/UISwitch.h"
#include "UIKit/Controls/UITextField.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Events/UITapGestureRecognizer.h"
#include "support/ScreenshotFolder.h"

#include <string>
#include <vector>

using namespace UIKit;

namespace {

const UIKeyPress tab{UIKeyInput::tab, "\t", 0};
const UIKeyPress backTab{UIKeyInput::tab, "\t", UIKeyModifierShift};
const UIKeyPress space{" ", " ", 0};
const UIKeyPress enter{UIKeyInput::returnKey, "\r", 0};
const UIKeyPress left{UIKeyInput::leftArrow, "", 0};
const UIKeyPress right{UIKeyInput::rightArrow, "", 0};

// A screen that notes the keys that reach it.
class NotingView : public UIView {
public:
    // Every key counts as handled here, so sendKey returns true even when no control wanted the
    // key; the list tells where it went.
    bool pressesBegan(const UIKeyPress& press) override {
        keys.push_back(press.input);
        return true;
    }
    std::vector<std::string> keys;
};

// The parent gets the control and the caller a shared pointer to it. Later siblings lie in front
// of earlier ones, which the covered button in the fixture depends on.
template <typename Control> std::shared_ptr<Control> place(UIView& in, CGRect frame) {
    auto control = std::make_shared<Control>();
    control->setFrame(frame);
    in.addSubview(control);
    return control;
}

class KeyboardFocus : public UIKitTest {
protected:
    KeyboardFocus() : screen(std::make_shared<NotingView>()) {
        window->setRootView(screen);
        screen->setBackgroundColor(UIColor::whiteColor());
        // Added out of reading order: the second button of the first line comes first.
        second = place<UIButton>(*screen, {200, 20, 80, 30});
        // This button starts 6 points lower than the second one, at 26 against 20, but the two
        // overlap in height and so count as one line. Within it the smaller x, 20 against 200,
        // goes first.
        first = place<UIButton>(*screen, {20, 26, 80, 30});
        slider = place<UISlider>(*screen, {20, 80, 200, 30});
        toggle = place<UISwitch>(*screen, {250, 80, 51, 31});
        field = place<UITextField>(*screen, {20, 140, 200, 30});
        segments = std::make_shared<UISegmentedControl>(std::vector<std::string>{"One", "Two", "Three"});
        segments->setFrame({240, 140, 150, 30});
        screen->addSubview(segments);
        // Not stops: hidden, disabled, under a panel, and outside the window.
        place<UIButton>(*screen, {20, 200, 80, 30})->setHidden(true);
        place<UIButton>(*screen, {120, 200, 80, 30})->setEnabled(false);
        // This button spans x 220 to 300 and y 200 to 230, wholly inside the grey panel added
        // next, which spans 210 to 310 and 190 to 240.
        place<UIButton>(*screen, {220, 200, 80, 30});
        place<UIView>(*screen, {210, 190, 100, 50})->setBackgroundColor(UIColor::grayColor());
        place<UIButton>(*screen, {420, 20, 80, 30});
        for (const auto& button : {first, second})
            button->addAction([this](UIControl& sender, const UIEvent*) { pressed.push_back(&sender); },
                              UIControlEventTouchUpInside);
        // A known start for the arrow keys: each one is expected to move the value by 0.05.
        slider->setValue(0.5);
    }

    // Sends the key count times and notes the focused view after each press, so a test can compare
    // the whole path and not just its end.
    std::vector<UIView*> tabs(const UIKeyPress& key, int count) {
        std::vector<UIView*> focused;
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(window->sendKey(key));
            focused.push_back(window->focusedView());
        }
        return focused;
    }

    std::shared_ptr<NotingView> screen;
    std::shared_ptr<UIButton> first, second;
    std::shared_ptr<UISlider> slider;
    std::shared_ptr<UISwitch> toggle;
    std::shared_ptr<UITextField> field;
    std::shared_ptr<UISegmentedControl> segments;
    std::vector<UIControl*> pressed;
};

TEST_F(KeyboardFocus, TabVisitsTheShownControlsInReadingOrderAndWrapsBothWays) {
    EXPECT_EQ(window->focusedView(), nullptr);
    const std::vector<UIView*> order{first.get(),  second.get(), slider.get(),
                                     toggle.get(), field.get(),  segments.get()};
    std::vector<UIView*> twice = order;
    twice.insert(twice.end(), order.begin(), order.end());
    // Six stops and twelve presses make two full rounds, so the wrap from the segments to the
    // first button is part of the check. The focus ends on the segments.
    EXPECT_EQ(tabs(tab, 12), twice);
    // Going back starts from the segments, so the field comes first. The sixth press wraps from
    // the first button to the segments and the seventh goes on from there.
    const std::vector<UIView*> backwards{field.get(), toggle.get(),   slider.get(), second.get(),
                                         first.get(), segments.get(), field.get()};
    EXPECT_EQ(tabs(backTab, 7), backwards);
}

TEST_F(KeyboardFocus, TheFocusedTextFieldTakesTheTypingUntilTheFocusMovesOn) {
    // The field is the fifth stop, after two buttons, the slider and the switch.
    tabs(tab, 5);
    ASSERT_EQ(window->focusedView(), field.get());
    EXPECT_TRUE(field->isFirstResponder());
    window->sendKey({"a", "a", 0});
    // Space is text here and not a press, so it ends up in the field behind the letter.
    window->sendKey(space);
    EXPECT_EQ(field->text(), "a ");
    window->sendKey(tab);
    EXPECT_FALSE(field->isFirstResponder());
    // A field that has the typing without the focus is where Tab starts.
    window->tap({5, 295});
    // The click above cleared the focus, and this call gives the field the typing only. Tab must
    // then go on to the segments; starting over would lead to the first button.
    field->becomeFirstResponder();
    window->sendKey(tab);
    EXPECT_EQ(window->focusedView(), segments.get());
}

TEST_F(KeyboardFocus, TheFocusedControlTakesItsKeysAndTheScreenTheRest) {
    // Nothing has the focus yet, so the key falls through to the screen.
    window->sendKey(space);
    EXPECT_EQ(screen->keys, std::vector<std::string>{" "});
    window->sendKey(tab);
    window->sendKey(space);
    window->sendKey(tab);
    window->sendKey(enter);
    // Space pressed the first button and Return the second, so both keys work as a press and the
    // order of the two is kept.
    EXPECT_EQ(pressed, (std::vector<UIControl*>{first.get(), second.get()}));
    // A button takes no arrow: the screen's own use of it goes on.
    window->sendKey(right);
    window->sendKey(tab);
    window->sendKey(right);
    window->sendKey(right);
    // Two steps to the right from 0.5 make 0.6, and one to the left makes 0.55.
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    window->sendKey(left);
    EXPECT_FLOAT_EQ(slider->value(), 0.55f);
    window->sendKey(space); // a slider is not pressed: the screen plays
    window->sendKey(tab);
    window->sendKey(space);
    EXPECT_TRUE(toggle->isOn());
    tabs(tab, 2);
    window->sendKey(right);
    window->sendKey(right);
    // No segment is selected at first, so the first arrow picks index 0 and the second moves to 1.
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
    window->sendKey(left);
    EXPECT_EQ(segments->selectedSegmentIndex(), 0);
    // A click takes the focus away: the keys go to the screen again.
    window->tap({5, 295});
    EXPECT_EQ(window->focusedView(), nullptr);
    window->sendKey(left);
    // The four keys are the space sent before any focus, the right arrow sent on the second
    // button, the space sent on the slider and the left arrow sent after the click.
    EXPECT_EQ(screen->keys,
              (std::vector<std::string>{" ", UIKeyInput::rightArrow, " ", UIKeyInput::leftArrow}));
    EXPECT_EQ(segments->selectedSegmentIndex(), 0);
}

TEST_F(KeyboardFocus, AScreenInFrontHasTheOrderToItselfAndAControlThatGoesLosesTheFocus) {
    window->sendKey(tab);
    // The panel covers all the controls of the screen, so none of them may be a stop while it is
    // in front.
    auto panel = std::make_shared<UIView>(CGRect{0, 0, 400, 300});
    auto only = place<UIButton>(*panel, {100, 100, 80, 30});
    window->addSubview(panel);
    EXPECT_EQ(window->focusedView(), nullptr);
    // With a single stop, Tab wraps onto the same button.
    EXPECT_EQ(tabs(tab, 2), (std::vector<UIView*>{only.get(), only.get()}));
    panel->removeFromSuperview();
    // The focus does not go back to the first button, which had it before the panel came; the next
    // Tab starts from the top again.
    EXPECT_EQ(window->focusedView(), nullptr);
    window->sendKey(tab);
    first->setHidden(true);
    // The first button had the focus when it was hidden. The key must not press it but go to the
    // screen, as it does when nothing has the focus.
    window->sendKey(space);
    EXPECT_EQ(window->focusedView(), nullptr);
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(screen->keys, std::vector<std::string>{" "});
}

TEST_F(KeyboardFocus, AViewThatAClickWorksIsAStopThatSpaceAndReturnTap) {
    // A card whose single click acts, with a label over part of it; views a double click or a
    // switched-off tap works are no buttons.
    auto card = place<UIView>(*screen, {20, 250, 160, 40});
    place<UIView>(*card, {10, 10, 60, 20});
    int taps = 0;
    CGPoint where;
    auto tap = std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer& recognizer) {
        ++taps;
        where = recognizer.locationInView(card.get());
        // The handler sees the same state for a key as for a click, so one handler serves both.
        EXPECT_EQ(recognizer.state(), UIGestureRecognizerState::recognized);
    });
    card->addGestureRecognizer(tap);
    auto doubleClicked = place<UIView>(*screen, {200, 250, 60, 40});
    auto doubleTap = std::make_shared<UITapGestureRecognizer>();
    doubleTap->numberOfTapsRequired = 2;
    doubleClicked->addGestureRecognizer(doubleTap);
    auto switchedOff = place<UIView>(*screen, {280, 250, 60, 40});
    auto offTap = std::make_shared<UITapGestureRecognizer>();
    offTap->setEnabled(false);
    switchedOff->addGestureRecognizer(offTap);

    // The card lies lowest, at y 250, and is therefore the seventh stop after the six controls.
    EXPECT_EQ(tabs(tab, 7).back(), card.get());
    // The eighth press wraps to the first button, which shows that neither the double-click view
    // nor the switched-off one, both further right on the card's line, is a stop.
    EXPECT_EQ(tabs(tab, 1).back(), first.get());
    window->sendKey(backTab);
    ASSERT_EQ(window->focusedView(), card.get());
    window->sendKey(space);
    window->sendKey(enter);
    EXPECT_EQ(taps, 2);
    // A key has no position of its own, so the tap is reported at the middle of the card, half of
    // 160 x 40 in its own coordinates.
    EXPECT_EQ(where, (CGPoint{80, 20}));
    // Other keys are the screen's; a click still taps it as before.
    window->sendKey(right);
    EXPECT_EQ(screen->keys, std::vector<std::string>{UIKeyInput::rightArrow});
    // In the card's coordinates this is (130, 10), clear of the label, which ends at x 70.
    window->tap({150, 260});
    EXPECT_EQ(taps, 3);
    // A switched-off tap makes it no stop any longer.
    window->sendKey(backTab);
    ASSERT_EQ(window->focusedView(), card.get());
    tap->setEnabled(false);
    // The card has the focus when its tap is switched off. The next key finds that it is no stop
    // any longer, drops the focus and leaves the count at three.
    window->sendKey(space);
    EXPECT_EQ(taps, 3);
    EXPECT_EQ(window->focusedView(), nullptr);
}

TEST_F(KeyboardFocus, TheFocusedControlIsRingedInAmber) {
    const auto ringAt = [this](CGPoint p) {
        // Drawn at scale 1, so a point of the window is the pixel of the same numbers. Each call
        // draws the window anew and so shows the present focus.
        const UIImage picture = renderViewToImage(*window, 1);
        return near(picture.pixelColor(int(p.x), int(p.y)), 1, 0xB0 / 255.0, 0x20 / 255.0, 0.05);
    };
    // The ring lies outside the frame, so the sample is taken 2 points to the left of it: (18, 41)
    // for the first button and (198, 35) for the second.
    const CGPoint leftOfFirst{first->frame().minX() - 2, first->frame().midY()};
    const CGPoint leftOfSecond{second->frame().minX() - 2, second->frame().midY()};
    EXPECT_FALSE(ringAt(leftOfFirst));
    window->sendKey(tab);
    EXPECT_TRUE(ringAt(leftOfFirst));
    // Writes a picture to look at, at double scale; only the success of the writing is checked.
    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "keyboard-focus.png", 2));
    window->sendKey(tab);
    EXPECT_FALSE(ringAt(leftOfFirst));
    EXPECT_TRUE(ringAt(leftOfSecond));
    window->tap({5, 295});
    EXPECT_FALSE(ringAt(leftOfSecond));
    // A row of a panel that clips has its ring inside it, where it shows.
    auto panel = place<UIView>(*screen, {20, 250, 200, 40});
    // The row fills the panel, so a ring outside its frame would be cut off entirely.
    panel->setClipsToBounds(true);
    auto row = place<UIButton>(*panel, {0, 0, 200, 40});
    window->sendKey(backTab);
    ASSERT_EQ(window->focusedView(), row.get());
    // One point inside the left edge at x 20 and halfway down, 250 + 20. The other samples lie
    // outside their frames.
    EXPECT_TRUE(ringAt({21, 270}));
}

} // namespace
