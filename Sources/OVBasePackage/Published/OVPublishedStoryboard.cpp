/*
 * Registers the after-export scenes in code under the package's bundle path and one storyboard
 * name. Each scene gets a factory and a modal segue to the transcription scene, and the two video
 * scenes also get the embedded movie player. This has to run before a scene is instantiated from
 * the storyboard.
 */
#include "OVBasePackage/Published/OVPublishedStoryboard.h"

#include "OVBasePackage/Advertiser/OVEmbeddedMovie.h"
#include "OVBasePackage/Published/OVAudioPublishedV2ViewController.h"
#include "OVBasePackage/Published/OVPublishedBaseViewController.h"
#include "OVBasePackage/Published/OVVideoPublishedV2ViewController.h"
#include "OVBasePackage/Transcription/OVTranscriptionScene.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UIStoryboard.h"

#include <functional>
#include <memory>

using namespace UIKit;

namespace OVBasePackage::OVPublishedStoryboard {

std::string bundlePath() {
    // Registration and lookup both use this path, so the two must keep getting it from here.
    return sharedPackageBundle().resourcePath().string();
}

void registerScenes() {
    // This scene is the destination of the segues registered below.
    OVTranscriptionScene::registerScene();
    const std::string bundle = bundlePath();
    // Every factory call makes a new controller, so no state carries over from one showing to the
    // next.
    const std::pair<const char*, UIStoryboard::Factory> scenes[] = {
        {audioPublishedScene, [] { return std::make_shared<OVAudioPublishedViewController>(); }},
        {audioPublishedV2Scene,
         [] { return std::make_shared<OVBasePackage::OVAudioPublishedV2ViewController>(); }},
        {videoPublishedScene,
         [] { return std::make_shared<OVBasePackage::OVVideoPublishedViewController>(); }},
        {videoPublishedV2Scene,
         [] { return std::make_shared<OVBasePackage::OVVideoPublishedV2ViewController>(); }},
    };
    for (const auto& [scene, factory] : scenes) {
        UIStoryboard::registerScene(bundle, name, scene, factory);
        UIStoryboard::registerSegue(bundle, name, scene, OVPublishedBaseViewController::transcribeSegue,
                                    OVTranscriptionScene::identifier, UIStoryboardSegueKind::presentModally);
    }
    OVEmbeddedMovie::registerMoviePlayer(bundle, name, playerScene,
                                         {videoPublishedScene, videoPublishedV2Scene});
}

} // namespace OVBasePackage::OVPublishedStoryboard
