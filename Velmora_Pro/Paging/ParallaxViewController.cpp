#include "Velmora_Pro/Paging/ParallaxViewController.h"

#include "MasteringFrontEnd/CustomEffect/FrequencyPrompt.h"

#include "Foundation/ClassName.h"
#include "Foundation/Log.h"
#include "UIKit/Events/UILongPressGestureRecognizer.h"

#include <charconv>
#include <cmath>
#include <typeinfo>

using namespace UIKit;
using namespace OVBasePackage;
using Foundation::NSLog;

namespace VelmoraPro {

namespace {

// A number as the log lines show it: the shortest text that reads back the same, with ".0" on
// whole numbers (500.0, 0.8).
std::string describe(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    std::string out(text, result.ptr);
    if (std::isfinite(value) && out.find_first_of(".e") == std::string::npos)
        out += ".0";
    return out;
}

} // namespace

void ParallaxViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    PagingParallax::preparePages(*mainScrollView, *this);
}

void ParallaxViewController::viewWillLayoutSubviews() {
    UIViewController::viewWillLayoutSubviews();
    paging_.willLayout(*mainScrollView);
}

void ParallaxViewController::updateViewConstraints() {
    UIViewController::updateViewConstraints();
    NSLog("Updating view constraints");
}

void ParallaxViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    paging_.didLayout(*mainScrollView, *bgScrollView, view());
}

long ParallaxViewController::currentPage() const {
    return PagingParallax::roundedPage(*mainScrollView);
}

void ParallaxViewController::scrollViewDidScroll(UIScrollView&) {
    paging_.updateParallax(*mainScrollView, *bgScrollView, view());
}

void ParallaxViewController::viewWillTransition(CGSize size) {
    UIViewController::viewWillTransition(size);
    if (PagingParallax::turns(view().bounds().size, size))
        willRotate(rotationDuration);
}

void ParallaxViewController::willRotate(double duration) {
    PagingParallax::turn(shared_from_this(), mainScrollView, duration);
}

bool ParallaxViewController::becomeFirstResponder() {
    NSLog("Became first responder");
    // A screen that takes keys really becomes first responder; the answer is yes either way.
    if (canBecomeFirstResponder())
        UIViewController::becomeFirstResponder();
    return true;
}

bool ParallaxViewController::shouldBeRequiredToFailBy(UIGestureRecognizer&, UIGestureRecognizer& other) {
    NSLog("Gesture recognizer should be required to fail by " + Foundation::NSStringFromClass(typeid(other)));
    return true;
}

void ParallaxViewController::longPressed(UILongPressGestureRecognizer&) {
    NSLog("Long Pressed on Image");
}

void ParallaxViewController::customQChanged(float Q, int eqIndex) {
    NSLog("New Q: " + describe(Q) + " for " + std::to_string(eqIndex));
}

void ParallaxViewController::customFrequencyChanged(float frequency, int eqIndex) {
    NSLog("New frequency: " + describe(frequency) + " for " + std::to_string(eqIndex));
}

void ParallaxViewController::customGainChanged(float gain, int eqIndex) {
    NSLog("New gain: " + describe(gain) + " for " + std::to_string(eqIndex));
}

void ParallaxViewController::customEnabledChanged(bool enabled, int eqIndex) {
    NSLog(std::string("New enabled: ") + (enabled ? "true" : "false") + " for " + std::to_string(eqIndex));
}

void ParallaxViewController::presetChanged(int) {}

void ParallaxViewController::customEQReset() {}

void ParallaxViewController::showFrequencyInput(float frequency, float min, float max, int sliderIndex,
                                                const std::shared_ptr<OVCustomEffectView>& v) {
    presentFrequencyPrompt(shared_from_this(), frequency, min, max, updatingFrequency(v, sliderIndex));
}

void ParallaxViewController::updateContentViews() {
    PagingParallax::refitCards(*mainScrollView);
}

} // namespace VelmoraPro
