/*
 * Asks for a frequency in an alert and passes it on only when it lies within the range. Applying a
 * value outside it opens a message whose Close button brings the prompt back, so the two alerts
 * alternate until a value is accepted or the user cancels. The range, the starting frequency and
 * the accept callback travel along through the closures, which hold the presenter weakly.
 */
#include "MasteringFrontEnd/CustomEffect/FrequencyPrompt.h"

#include "Foundation/Bundle.h"
#include "Foundation/DecimalNumber.h"
#include "Foundation/Log.h"
#include "MasteringFrontEnd/CustomEffect/OVCustomEffectView.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controls/UITextField.h"
#include "UIKit/Views/UILabel.h"

using namespace UIKit;
using Foundation::NSLocalizedString;

namespace OVBasePackage {

float typedFrequency(const std::string& text) {
    // Text that is not a number becomes 0, which a range with a positive minimum turns away, so
    // the user sees the range message rather than nothing.
    return Foundation::decimalNumber<float>(text).value_or(0);
}

namespace {

std::shared_ptr<UILabel> unitLabel() {
    auto label = std::make_shared<UILabel>(CGRect{0, 0, 60, 30});
    label->setText("Hz");
    label->setFont(UIFont::systemFont(14));
    label->setTextColor(UIColor::lightGrayColor());
    label->setTextAlignment(NSTextAlignment::right);
    return label;
}

void presentRangeMessage(const std::shared_ptr<UIViewController>& presenter, float frequency, float min,
                         float max, std::function<void(float)> accept) {
    // A range of 20 to 20000 adds " (20 - 20000 Hz)." to the translated sentence.
    const std::string message =
        NSLocalizedString("The frequency you entered is not within the range of this slider") +
        Foundation::stringWithFormat(" (%.0f - %.0f Hz).", min, max);
    auto alert = UIAlertController::make("", message, UIAlertControllerStyle::alert);
    // The presenter holds the alert it shows, so a strong reference back from the alert's action
    // would tie the two together.
    std::weak_ptr<UIViewController> weakPresenter = presenter;
    // The prompt comes back with the frequency it first opened with, not with the rejected entry.
    alert->addAction(UIAlertAction::make(NSLocalizedString("Close"), UIAlertActionStyle::defaultStyle,
                                         [weakPresenter, frequency, min, max, accept](UIAlertAction&) {
                                             if (auto presenter = weakPresenter.lock())
                                                 presentFrequencyPrompt(presenter, frequency, min, max,
                                                                        accept);
                                         }));
    presenter->present(alert, true);
}

} // namespace

void presentFrequencyPrompt(const std::shared_ptr<UIViewController>& presenter, float frequency, float min,
                            float max, std::function<void(float)> accept) {
    auto alert = UIAlertController::make(NSLocalizedString("Enter preferred frequency"), "",
                                         UIAlertControllerStyle::alert);
    alert->addTextField([frequency](UITextField& field) {
        // The field shows whole hertz, so 1234.6 appears as 1235, and applying it untouched
        // accepts 1235.
        field.setText(Foundation::stringWithFormat("%.0f", frequency));
        field.keyboardType = UIKeyboardType::numberPad;
        field.setRightView(unitLabel());
        field.setRightViewMode(UITextFieldViewMode::always);
    });
    std::weak_ptr<UIViewController> weakPresenter = presenter;
    // The alert owns its actions, so an action that held the alert strongly would keep it from
    // ever being freed.
    std::weak_ptr<UIAlertController> weakAlert = alert;
    alert->addAction(
        UIAlertAction::make(NSLocalizedString("Apply"), UIAlertActionStyle::defaultStyle,
                            [weakPresenter, weakAlert, frequency, min, max, accept](UIAlertAction&) {
                                auto presenter = weakPresenter.lock();
                                auto alert = weakAlert.lock();
                                // With the presenter or the alert gone there is nowhere to report
                                // to, so the entry is dropped without calling accept.
                                if (!presenter || !alert || alert->textFields().empty())
                                    return;
                                const float value = typedFrequency(alert->textFields().front()->text());
                                // Both ends of the range count as valid: with 20 to 20000, 20
                                // passes and 19 does not.
                                if (value < min || value > max) {
                                    presentRangeMessage(presenter, frequency, min, max, accept);
                                    return;
                                }
                                accept(value);
                            }));
    // Cancel has no handler, so accept is not called and the frequency stays as it was.
    alert->addAction(UIAlertAction::make(NSLocalizedString("Cancel"), UIAlertActionStyle::cancel));
    presenter->present(alert, true);
}

std::function<void(float)> updatingFrequency(const std::shared_ptr<OVCustomEffectView>& editor, int band) {
    // The callback may outlive the editor while an alert is open, so it holds the editor weakly
    // and does nothing once it is gone. The band is fixed here, which leaves accept with the value
    // as its only argument.
    return [weakEditor = std::weak_ptr<OVCustomEffectView>(editor), band](float value) {
        if (auto editor = weakEditor.lock())
            editor->updateFrequency(value, band);
    };
}

} // namespace OVBasePackage
