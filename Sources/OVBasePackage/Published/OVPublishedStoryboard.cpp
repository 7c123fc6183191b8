#include "OVBasePackage/Published/OVPublishedStoryboard.h"

#include "OVBasePackage/Published/OVAudioPublishedViewController.h"
#include "OVBasePackage/Published/OVPublishedBaseViewController.h"
#include "OVBasePackage/Transcription/OVTranscriptionScene.h"
#include "UIKit/BundleResources.h"
#include "UIKit/UIStoryboard.h"

using namespace UIKit;

namespace OVBasePackage::OVPublishedStoryboard {

std::string bundlePath() {
    return sharedPackageBundle().resourcePath().string();
}

void registerScenes() {
    OVTranscriptionScene::registerScene();
    UIStoryboard::registerScene(bundlePath(), name, audioPublishedScene,
                                [] { return std::make_shared<OVAudioPublishedViewController>(); });
    UIStoryboard::registerSegue(bundlePath(), name, audioPublishedScene,
                                OVPublishedBaseViewController::transcribeSegue,
                                OVTranscriptionScene::identifier, UIStoryboardSegueKind::presentModally);
}

} // namespace OVBasePackage::OVPublishedStoryboard
