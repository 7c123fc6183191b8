#include "Velmora_Pro/Onboarding/IntroStartViewController.h"

#include "Velmora_Pro/Palette/UIColorPL.h"

namespace VelmoraPro {

void IntroStartViewController::viewDidLoad() {
    IntroBaseViewController::viewDidLoad();
    if (!startPhotosButton)
        return;
    auto& layer = startPhotosButton->layer();
    layer.setCornerRadius(4);
    layer.setBorderWidth(2);
    layer.setBorderColor(UIColorPL::navigationBackgroundColor());
}

void IntroStartViewController::buttonPhotosTapped(UIKit::UIControl&) {
    if (buttonPhotosTapHandler)
        buttonPhotosTapHandler();
}

void IntroStartViewController::buttonDiskTapped(UIKit::UIControl&) {
    if (buttonDiskTapHandler)
        buttonDiskTapHandler();
}

} // namespace VelmoraPro
