#pragma once

#include <functional>
#include <memory>
#include <string>

namespace UIKit {
class UIViewController;
}

namespace OVBasePackage {

class OVCustomEffectView;

// The value of a typed frequency: the whole text must be a number in plain decimal notation (an
// optional sign, digits with an optional point, an optional exponent; a point whatever the
// user's locale). An empty text, a blank before or after the number, any other character, and a
// number that is not finite count as 0.
float typedFrequency(const std::string& text);

// Presents on `presenter` the alert that asks for a frequency between `min` and `max` Hz, its
// field showing `frequency`. "Apply" hands a value in range to `accept`; a value out of range is
// refused with an alert naming the range, whose "Close" brings the prompt back as it was first
// opened. Taps after `presenter` has gone do nothing.
void presentFrequencyPrompt(const std::shared_ptr<UIKit::UIViewController>& presenter, float frequency,
                            float min, float max, std::function<void(float)> accept);

// The prompt's `accept` for band `band` of the six-band editor `editor`, which it holds weakly: a
// prompt left open does not keep an editor alive, and a value accepted after the editor has gone
// reaches nothing.
std::function<void(float)> updatingFrequency(const std::shared_ptr<OVCustomEffectView>& editor, int band);

} // namespace OVBasePackage
