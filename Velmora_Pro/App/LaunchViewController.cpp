#include "Velmora_Pro/App/LaunchViewController.h"

#include "OVBasePackage/Config/OVConfig.h"
#include "Velmora_Pro/App/MainStoryboard.h"

using namespace OVBasePackage;

namespace VelmoraPro {

void LaunchViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    performSegue(OVConfig::didShowIntro() ? MainStoryboard::toMainStoryboard : MainStoryboard::toIntro,
                 static_cast<UIViewController*>(this));
}

} // namespace VelmoraPro
