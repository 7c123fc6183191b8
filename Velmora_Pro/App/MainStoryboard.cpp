#include "Velmora_Pro/App/MainStoryboard.h"

#include "Velmora_Pro/App/AppDelegate.h"
#include "Velmora_Pro/App/LaunchViewController.h"
#include "Velmora_Pro/Effects/CustomDelayViewController.h"
#include "Velmora_Pro/Effects/CustomReverbViewController.h"
#include "Velmora_Pro/Effects/PresetReverbViewController.h"
#include "Velmora_Pro/ReelExport/ReelExportViewController.h"

#include <span>

namespace VelmoraPro::MainStoryboard {

namespace {

MainScreenScene& registered() {
    static MainScreenScene scene;
    return scene;
}

} // namespace

void registerScenes(MainScreenScene mainScreen, UIKit::UIStoryboard::Factory onboarding) {
    using UIKit::UIStoryboard;
    registered() = std::move(mainScreen);
    UIStoryboard::registerScene(
        "", name, launchScene, [] { return std::make_shared<LaunchViewController>(); }, true);
    UIStoryboard::registerScene("", name, mainScene, [] {
        const auto& scene = registered();
        auto screen = scene.make ? scene.make() : nullptr;
        if (screen) {
            if (auto delegate = AppDelegate::instance())
                if (auto pending = delegate->takePendingImport())
                    scene.setImportedFileToProcess(*screen, *pending);
        }
        return screen;
    });
    UIStoryboard::registerScene("", name, introScene, std::move(onboarding));
    UIStoryboard::registerSegue("", name, launchScene, toMainStoryboard, mainScene,
                                UIKit::UIStoryboardSegueKind::presentModally);
    UIStoryboard::registerSegue("", name, launchScene, toIntro, introScene,
                                UIKit::UIStoryboardSegueKind::presentModally);
    // The editors get the main screen's engine when it prepares the segue.
    UIStoryboard::registerScene("", name, "CustomReverbViewController",
                                [] { return std::make_shared<CustomReverbViewController>(); });
    UIStoryboard::registerScene("", name, "PresetReverbViewController",
                                [] { return std::make_shared<PresetReverbViewController>(); });
    UIStoryboard::registerScene("", name, "CustomDelayViewController",
                                [] { return std::make_shared<CustomDelayViewController>(); });
    // The reel and video screen gets the engine, the waveform and its handlers from the main screen.
    UIStoryboard::registerScene("", name, reelExportScene,
                                [] { return std::make_shared<VelmoraPro::ReelExportViewController>(); });
    for (const auto& segues :
         {std::span<const SegueToScene>(effectEditorSegues), std::span<const SegueToScene>(reelExportSegues)})
        for (const auto& [segue, scene] : segues)
            UIStoryboard::registerSegue("", name, mainScene, segue, scene,
                                        UIKit::UIStoryboardSegueKind::presentModally);
}

const MainScreenScene& mainScreen() {
    return registered();
}

} // namespace VelmoraPro::MainStoryboard
