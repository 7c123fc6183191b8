#include "Velmora_Pro/Onboarding/IntroBaseViewController.h"

void IntroBaseViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    view().setBackgroundColor(UIKit::UIColor::clearColor());
}
