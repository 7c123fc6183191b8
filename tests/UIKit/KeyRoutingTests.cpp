// Where a key goes: the front screen's responders, its Escape and Return hooks, and quitting.

#include "UIKitTesting.h"

#include "UIKit/Application/UIApplication.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controls/UITextField.h"

#include <string>
#include <vector>

using namespace UIKit;
using TestSupport::advance;

namespace {

const UIKeyPress space{" ", " ", 0};
const UIKeyPress enter{UIKeyInput::returnKey, "\r", 0};
const UIKeyPress escape{UIKeyInput::escape, "\x1b", 0};

// A screen that notes the keys it is given and answers Escape and Return as its buttons would.
class NotingScreen : public UIViewController {
public:
    // withField only stores the wish for a text field; the field itself is made in viewDidLoad, so
    // it is null until the view has loaded.
    explicit NotingScreen(std::string name, bool withField = false)
        : name_(std::move(name)), withField_(withField) {}
    void viewDidLoad() override {
        if (!withField_)
            return;
        field = std::make_shared<UITextField>();
        field->setFrame({10, 10, 200, 30});
        view().addSubview(field);
        // The field takes the typing as soon as the view loads, so keys sent right after the
        // screen is presented meet a text field first.
        field->becomeFirstResponder();
    }
    bool canBecomeFirstResponder() const override { return true; }
    bool pressesBegan(const UIKeyPress& press) override {
        // Only space is noted here. Return and Escape go to the base class, so a note of them can
        // come only from the two hooks below.
        if (press.input != " ")
            return UIViewController::pressesBegan(press);
        notes.push_back(name_ + " space");
        return true;
    }
    bool accessibilityPerformEscape() override {
        notes.push_back(name_ + " escape");
        // The screen closes itself without animation, so it is gone by the next key. A loop that
        // sends several keys to one dialog must therefore send Escape last.
        dismiss(false);
        return true;
    }
    bool performDefaultAction() override {
        notes.push_back(name_ + " return");
        return true;
    }
    std::shared_ptr<UITextField> field;
    // Shared by all the screens, so one list shows the order of keys across main and its dialogs.
    // It outlives a test, which is why the fixture clears it.
    static inline std::vector<std::string> notes;

private:
    std::string name_;
    bool withField_;
};

class KeyRouting : public UIKitTest {
protected:
    KeyRouting() : main(std::make_shared<NotingScreen>("main")) {
        NotingScreen::notes.clear();
        UIViewController::setRootViewController(*window, main);
        // Main holds the first responder before any dialog appears; the tests rely on this to show
        // that a dialog in front still gets the keys.
        main->becomeFirstResponder();
    }
    // The window lets go of the screen while main is still alive, since members are destroyed
    // after this body has run.
    ~KeyRouting() override { UIViewController::setRootViewController(*window, nullptr); }
    std::shared_ptr<NotingScreen> main;
};

TEST_F(KeyRouting, KeysGoToTheFrontScreenAndNotToTheFirstResponderBehindIt) {
    window->sendKey(space);
    for (const auto style :
         {UIModalPresentationStyle::fullScreen, UIModalPresentationStyle::overFullScreen}) {
        auto dialog = std::make_shared<NotingScreen>("dialog");
        dialog->modalPresentationStyle = style;
        main->present(dialog, false);
        // Escape comes last because it dismisses the dialog, which leaves main free to present the
        // next one. Two styles with three keys each give six notes, and the space before and after
        // the loop makes eight.
        for (const auto& key : {space, enter, escape})
            EXPECT_TRUE(window->sendKey(key));
    }
    window->sendKey(space);
    EXPECT_EQ(NotingScreen::notes,
              (std::vector<std::string>{"main space", "dialog space", "dialog return", "dialog escape",
                                        "dialog space", "dialog return", "dialog escape", "main space"}));
}

TEST_F(KeyRouting, ReturnAndEscapeInATextFieldReachTheDialogItIsShownIn) {
    for (const auto& key : {enter, escape}) {
        auto dialog = std::make_shared<NotingScreen>("dialog", true);
        dialog->modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
        main->present(dialog, false);
        ASSERT_TRUE(dialog->field->isFirstResponder());
        // A typed letter goes in first, so that the check of the text below shows the field was
        // live and that Return or Escape added nothing to it.
        window->sendKey({"a", "a", 0});
        EXPECT_TRUE(window->sendKey(key));
        EXPECT_EQ(dialog->field->text(), "a");
        // This dismissal comes from the presenting side: after Return the dialog is still up, and
        // the next pass needs main free.
        main->dismiss(false);
    }
    EXPECT_EQ(NotingScreen::notes, (std::vector<std::string>{"dialog return", "dialog escape"}));
}

TEST_F(KeyRouting, AnAlertWithoutTextFieldsTakesReturnForItsDefaultButtonAndEscapeForCancel) {
    using Style = UIAlertActionStyle;
    struct Answer {
        std::string title;
        Style style;
    };
    struct Case {
        UIKeyPress key;
        std::vector<Answer> answers;
        // An empty string matches no title, so no preferred action is set and the alert has to
        // choose by itself.
        std::string preferred;
        std::string chosen;
    };
    // Cancel stands first here, yet Return without a preferred action is expected to pick Replace,
    // the first answer that does not cancel. Escape picks Cancel from the same list.
    const std::vector<Answer> replaceOrKeep{
        {"Cancel", Style::cancel}, {"Replace", Style::destructive}, {"Keep Both", Style::defaultStyle}};
    for (const Case& c : {
             Case{enter, replaceOrKeep, "", "Replace"},
             Case{enter, replaceOrKeep, "Keep Both", "Keep Both"},
             Case{enter, replaceOrKeep, "Replace", "Replace"},
             Case{escape, replaceOrKeep, "", "Cancel"},
             // A question whose first answer destroys: Return takes the harmless one.
             Case{enter, {{"Yes, Delete now", Style::destructive}, {"Cancel", Style::cancel}}, "", "Cancel"},
         }) {
        SCOPED_TRACE(c.answers.front().title + " " + c.preferred);
        auto alert = UIAlertController::make("Replace the file?", "", UIAlertControllerStyle::alert);
        std::string chosen;
        // The handler writes to a local of this pass, so the key and the time it needs must both
        // be over before the pass ends.
        const auto record = [&](UIAlertAction& action) { chosen = action.title(); };
        for (const auto& answer : c.answers) {
            alert->addAction(UIAlertAction::make(answer.title, answer.style, record));
            // The preferred action has to be one the alert already holds, so it is taken from the
            // back of the list right after it was added.
            if (answer.title == c.preferred)
                alert->preferredAction = alert->actions().back();
        }
        main->present(alert, true);
        // The alert is presented with animation; the clock moves on so that the key meets an alert
        // that is fully up, and again afterwards so that it is gone when checked.
        advance(1);
        EXPECT_TRUE(window->sendKey(c.key));
        advance(1);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_FALSE(main->presentedViewController());
    }
    // The message is built only when the check fails, that is when there is a note, so front() is
    // not called on an empty list.
    EXPECT_TRUE(NotingScreen::notes.empty()) << "the screen behind got " << NotingScreen::notes.front();
}

class QuitQuestion : public UIApplicationDelegate {
public:
    // Refusing keeps the test process running; the count shows that the question was put.
    bool applicationShouldTerminate(UIApplication&) override {
        ++asked;
        return false;
    }
    int asked = 0;
};

TEST_F(KeyRouting, ControlQAsksAsClosingTheWindowDoes) {
    auto question = std::make_shared<QuitQuestion>();
    UIApplication::shared().delegate = question;
    // The key is matched with its Command modifier. The plain q below is handled by nobody, so
    // sendKey returns false and the count stays at one.
    EXPECT_TRUE(window->sendKey({"q", "\x11", UIKeyModifierCommand}));
    EXPECT_FALSE(window->sendKey({"q", "q", 0}));
    // The application object is shared between tests, so the delegate is taken off again before
    // the next one runs.
    UIApplication::shared().delegate = nullptr;
    EXPECT_EQ(question->asked, 1);
}

} // namespace
