#pragma once

#include "MainScreenFixture.h"

#include "Foundation/AppFolders.h"
#include "OVBasePackage/Published/OVAudioPublishedViewController.h"
#include "OVBasePackage/UI/Overlays/OverlayElements.h"
#include "Velmora_Pro/Export/ExportFlow.h"
#include "Velmora_Pro/Export/ExportWork.h"
#include "Velmora_Pro/Export/ExtraRenderTime.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <optional>
#include <thread>

// The main screen with a stereo source loaded (by default two seconds of a tone at 44.1 kHz),
// ready to export; every draw of the extra render time gives `draw`.
struct ExportFixture : MainScreenFixture {
    using Signal = std::function<float(uint32_t channel, uint32_t frame)>;
    uint64_t draw = 0;
    double sourceSeconds;
    // The pre-gain the load set for each channel, which the screen applies again after an export.
    float automaticLeftGain = 1.0f, automaticRightGain = 1.0f;

    explicit ExportFixture(
        const std::string& sourceName = "tone.wav", uint32_t frames = 2 * 44100, double rate = 44100,
        const Signal& signal =
            [](uint32_t, uint32_t n) { return float(0.3 * std::sin(2 * M_PI * 110.0 * n / 44100.0)); },
        const EngineMaker& makeEngine = nullptr)
        : MainScreenFixture({390, 844}, makeEngine), sourceSeconds(frames / rate) {
        VelmoraPro::setExtraRenderTimeSource([this] { return draw; });
        show();
        dismissTutorial();
        screen->setImportedFileToProcess(writeFile(sourceName, 2, frames, signal, rate));
        finishLoading();
        automaticLeftGain = EngineInternals::preGainBooster(*engine)->leftGain();
        automaticRightGain = EngineInternals::preGainBooster(*engine)->rightGain();
        setUnityPreGain();
    }
    ~ExportFixture() { VelmoraPro::setExtraRenderTimeSource(nullptr); }

    // Unity pre-gain keeps the tone below the limiter, so the encoders see a clean sine.
    void setUnityPreGain() {
        EngineInternals::preGainBooster(*engine)->setLeftGain(1.0f);
        EngineInternals::preGainBooster(*engine)->setRightGain(1.0f);
    }

    // Runs an export from startExport to its last main-queue step, at unity pre-gain (the export
    // before gave the automatic gain back).
    void exportWith(const VelmoraPro::ExportRequest& request) {
        setUnityPreGain();
        VelmoraPro::startExport(*screen, request);
        TestSupport::advance(0.2);
        TestSupport::runUntilIdle();
        TestSupport::advance(0.5); // the overlay's fade-out
    }

    // Starts an export of `request` and quits the application as its render begins: the render's
    // thread waits before its first block until the quit has begun, as a user closing the window
    // then would. Answers whether the quit returned, which it does only once the render let go.
    bool exportQuittingAsTheRenderBegins(const VelmoraPro::ExportRequest& request) {
        std::atomic<bool> rendering{false}, quitReturned{false};
        VelmoraPro::setExtraRenderTimeSource([&] {
            rendering = true;
            while (!VelmoraPro::ExportWork::isCancelled())
                std::this_thread::yield();
            return uint64_t(0);
        });
        std::thread quitting([&] {
            while (!rendering)
                std::this_thread::yield();
            VelmoraPro::ExportWork::cancelAndWait();
            quitReturned = true;
        });
        setUnityPreGain();
        VelmoraPro::startExport(*screen, request);
        TestSupport::advance(0.2);
        TestSupport::runUntilIdle();
        quitting.join();
        return quitReturned;
    }

    bool overlayShown() {
        return OVBasePackage::OverlayElements::find(OVBasePackage::overlayHost(*screen)).box != nullptr;
    }

    // The file the after-export screen shows, when it is showing.
    std::optional<std::filesystem::path> publishedFile() const {
        const auto published = std::dynamic_pointer_cast<OVBasePackage::OVAudioPublishedViewController>(
            screen->presentedViewController());
        if (!published)
            return std::nullopt;
        return Foundation::URL::fromString(published->outputUrlString)->path();
    }
    // The file the after-export screen shows, which is then closed for the next export.
    std::optional<std::filesystem::path> takePublishedFile() {
        const auto file = publishedFile();
        screen->dismiss(false);
        TestSupport::runUntilIdle();
        return file;
    }

    static std::filesystem::path temporary(const std::string& name) {
        return Foundation::temporaryFolder() / name;
    }
    static std::filesystem::path documents(const std::string& name) {
        return Foundation::documentsFolder() / name;
    }
};
