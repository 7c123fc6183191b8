/*
 * Makes a page's view transparent once it has loaded, after the base class's own setup.
 */
#include "Velmora_Pro/Onboarding/IntroBaseViewController.h"

namespace VelmoraPro {

void IntroBaseViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    view().setBackgroundColor(UIKit::UIColor::clearColor());
}

} // namespace VelmoraPro
