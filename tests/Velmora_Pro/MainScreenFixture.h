#pragma once

#include "Foundation/FileManager.h"
#include "Foundation/UserDefaults.h"
#include "OVBasePackage/EngineTestRig.h"
#include "OVBasePackage/Import/OVImport.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Views/UIWindow.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/MainScreen/MainViewController.h"
#include "Velmora_Pro/MainScreen/WorkFolder.h"

#include "MainScreenViews.h"
#include "TestAudioFiles.h"

#include <functional>
#include <memory>
#include <string>

// The main screen in a phone-sized window on the manual clock and device, with a scratch home.
struct MainScreenFixture {
    EngineTestRig rig;
    std::shared_ptr<VelmoraPro::VLAudioEngine> engine;
    std::shared_ptr<UIKit::UIWindow> window;
    std::shared_ptr<VelmoraPro::MainViewController> screen;

    using EngineMaker = std::function<std::shared_ptr<VelmoraPro::VLAudioEngine>()>;

    // `makeEngine`, when given, makes the engine the screen plays through (after the rig is set up).
    explicit MainScreenFixture(UIKit::CGSize size = {390, 844}, const EngineMaker& makeEngine = nullptr) {
        Foundation::UserDefaults::resetStandardUserDefaults();
        markPromotionsSeen();
        engine = makeEngine ? makeEngine() : std::make_shared<VelmoraPro::VLAudioEngine>();
        window = std::make_shared<UIKit::UIWindow>(UIKit::CGRect{{0, 0}, size});
        screen = std::make_shared<VelmoraPro::MainViewController>(engine);
    }
    ~MainScreenFixture() {
        UIKit::UIViewController::setRootViewController(*window, nullptr);
        TestSupport::runUntilIdle();
        OVBasePackage::forgetSharedImportScreen(); // it belongs to this window's screen
        Foundation::UserDefaults::resetStandardUserDefaults();
    }

    // The promotions the main screen would show in a fresh home are marked as seen, so none covers
    // the screen the tests drive.
    static void markPromotionsSeen() {
        for (const char* counter : {"OVGlintora1DidShowCount", "OVGlintora2DidShowCount"})
            Foundation::UserDefaults::standard().setInteger(counter, 1);
    }

    // Shows the screen: its view loads and it appears for the first time.
    void show() {
        UIKit::UIViewController::setRootViewController(*window, screen);
        window->layoutIfNeeded();
        TestSupport::runUntilIdle();
    }

    MainScreenViews views() const { return {screen->view()}; }

    // Closes the first launch's advice with its button.
    void dismissTutorial() { views().button("Got it").sendActions(UIKit::UIControlEventTouchUpInside); }
    void tapPlayPause() { views().playPauseButton().sendActions(UIKit::UIControlEventTouchUpInside); }
    // The page in view becomes the active one, as at the end of a swipe.
    void settlePages() {
        auto& pages = *screen->mainScrollView;
        pages.delegate->scrollViewDidEndDecelerating(pages);
    }

    // Runs a load to its end: the analysis, the second before the player, the fades.
    void finishLoading() {
        TestSupport::runUntilIdle();
        TestSupport::advance(1.0);
        TestSupport::advance(1.0);
    }

    // A float WAV of `channels` at `rate` whose channel c holds sample(c, frame).
    Foundation::URL writeFile(const std::string& name, uint32_t channels, uint32_t frames,
                              const std::function<float(uint32_t, uint32_t)>& sample, double rate = 44100) {
        return TestAudioFiles::writeFile(rig.folder.path(), name, channels, frames, sample, rate);
    }

    // A square wave per channel at the given amplitudes: every waveform point is the amplitude.
    Foundation::URL writeSquares(const std::string& name, std::vector<float> amplitudes,
                                 uint32_t frames = 44100) {
        return TestAudioFiles::writeSquares(rig.folder.path(), name, std::move(amplitudes), frames);
    }

    std::shared_ptr<UIKit::UIAlertController> alert() const {
        return std::dynamic_pointer_cast<UIKit::UIAlertController>(screen->presentedViewController());
    }

    // What an earlier run leaves behind: `file` as its work copy.
    static bool leaveWorkCopy(const Foundation::URL& file) {
        return VelmoraPro::WorkFolder::copyIn(file) && VelmoraPro::WorkFolder::keepCopiedIn();
    }

    std::vector<std::string> workFolderNames() const {
        std::vector<std::string> names;
        const auto entries = Foundation::FileManager::defaultManager().contentsOfDirectory(
            *VelmoraPro::WorkFolder::location());
        for (const auto& entry : *entries)
            names.push_back(entry.lastPathComponent());
        return names;
    }

    // The last log line holding `text`, empty when none does.
    std::string lastLogged(const std::string& text) const {
        const auto line = std::find_if(rig.log.rbegin(), rig.log.rend(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        });
        return line == rig.log.rend() ? std::string() : *line;
    }

    // The page the screen activated last, as its log line "Activating filter <page>: …" names it;
    // -1 before the first activation.
    long lastActivatedPage() const {
        const std::string prefix = "Activating filter ", line = lastLogged(prefix);
        return line.empty() ? -1 : std::stol(line.substr(line.find(prefix) + prefix.size()));
    }

    size_t logCount(const std::string& text) const {
        return size_t(std::count_if(rig.log.begin(), rig.log.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
};
