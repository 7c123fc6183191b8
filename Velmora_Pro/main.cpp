// The application: velmora-pro [FILE|URL ...] [-- FILE ...], or velmora-pro --help | --version
// Files and URLs given on the command line (or forwarded by a later start) are opened in it.

#include "Foundation/FreedMemory.h"
#include "Services/ScreenSaverInhibit.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Application/ViewTreeRequests.h"
#include "Velmora_Pro/App/AppDelegate.h"
#include "Velmora_Pro/App/ApplicationScenes.h"
#include "Velmora_Pro/App/InformationOptions.h"

int main(int argc, char** argv) {
    if (const auto answered = VelmoraPro::answerInformationOptions(argc, argv, stdout, stderr))
        return *answered;
    // An export's pictures, frames and buffers go back to the system as they are freed.
    Foundation::returnLargeBlocksWhenFreed();
    VelmoraPro::registerApplicationScenes();
    // Playing and processing hold the desktop's screensaver off.
    Services::inhibitScreenSaverWhileIdleTimerDisabled();
    // Walks under a virtual display find the window's controls in the list of its views.
    UIKit::answerViewTreeRequests("VELMORA_VIEW_TREE",
                                  [] { return UIKit::UIApplication::shared().keyWindow(); });
    return UIKit::UIApplicationMain(argc, argv, std::make_shared<VelmoraPro::AppDelegate>());
}
