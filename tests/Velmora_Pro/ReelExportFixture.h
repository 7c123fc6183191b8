#pragma once

#include "MainScreenFixture.h"

#include "OVBasePackage/UI/Overlays/OverlayElements.h"
#include "UIKit/Controllers/UIStoryboard.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "UIKit/Pickers/FileDialogs.h"
#include "Velmora_Pro/App/MainStoryboard.h"
#include "Velmora_Pro/Export/ExtraRenderTime.h"
#include "Velmora_Pro/ReelExport/ReelExportViewController.h"
#include "Velmora_Pro/ReelExport/ReelSpan.h"
#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

// The main screen built from the main storyboard, so that its segues resolve, with a stereo tone
// of `seconds` loaded (none for 0); every draw of the extra render time gives `draw`.
struct ReelExportFixture : MainScreenFixture {
    uint64_t draw = 0;

    explicit ReelExportFixture(double seconds, UIKit::CGSize size = {390, 844}) : MainScreenFixture(size) {
        UIKit::UIStoryboard::reset();
        auto engineForScene = engine;
        VelmoraPro::MainStoryboard::registerScenes(
            {[engineForScene] { return std::make_shared<VelmoraPro::MainViewController>(engineForScene); },
             [](const UIKit::UIViewController& c) {
                 return dynamic_cast<const VelmoraPro::MainViewController*>(&c) != nullptr;
             },
             [](UIKit::UIViewController& c, const Foundation::URL& url) {
                 static_cast<VelmoraPro::MainViewController&>(c).setImportedFileToProcess(url);
             }},
            [] { return std::shared_ptr<UIKit::UIViewController>(); });
        screen = std::dynamic_pointer_cast<VelmoraPro::MainViewController>(
            UIKit::UIStoryboard::named(VelmoraPro::MainStoryboard::name)
                ->instantiateViewController(VelmoraPro::MainStoryboard::mainScene));
        VelmoraPro::setExtraRenderTimeSource([this] { return draw; });
        show();
        dismissTutorial();
        if (seconds > 0) {
            screen->setImportedFileToProcess(
                writeFile("song.wav", 2, uint32_t(std::llround(seconds * 44100)), [](uint32_t, uint32_t n) {
                    // A level that swells and ebbs, so that the waveform shows where the span lies.
                    const double t = n / 44100.0;
                    return float(0.3 * (0.55 + 0.45 * std::sin(2 * M_PI * 0.3 * t)) *
                                 std::sin(2 * M_PI * 440.0 * t));
                }));
            finishLoading();
        }
    }
    ~ReelExportFixture() {
        UIKit::FileDialogs::setResponder(nullptr);
        VelmoraPro::setExtraRenderTimeSource(nullptr);
        UIKit::UIStoryboard::reset();
    }

    // The reel and video screen as the segue presents it.
    std::shared_ptr<VelmoraPro::ReelExportViewController> open(const std::string& segue) {
        if (!screen->performSegue(segue, screen))
            return nullptr;
        TestSupport::advance(UIKit::UIViewController::transitionDuration);
        return std::dynamic_pointer_cast<VelmoraPro::ReelExportViewController>(
            screen->presentedViewController());
    }

    // Moves a slider as a drag does.
    static void move(UIKit::UISlider& slider, float value) {
        slider.setValue(value);
        slider.sendActions(UIKit::UIControlEventValueChanged);
    }

    // A picture of w × h pixels as stored (a JPEG or PNG by the name's extension), tagged with the
    // EXIF orientation when it is not 1.
    std::filesystem::path writePicture(const std::string& name, int w, int h, int exifOrientation) {
        const UIKit::UIImage picture =
            UIKit::UIGraphicsImageRenderer({double(w), double(h)}, 1, true).image([&](UIKit::CGContext& c) {
                c.setFillColor(UIKit::UIColor::hex(0x3060C0));
                c.fill({0, 0, double(w), double(h)});
                c.setFillColor(UIKit::UIColor::hex(0xF0C020));
                c.fill({0, 0, w / 2.0, h / 2.0});
            });
        const auto path = rig.folder / name;
        const auto bytes = name.ends_with(".png") ? picture.pngData() : picture.jpegData(0.95);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (exifOrientation != 1) {
            EXPECT_EQ(TestSupport::runCommand(
                          "exiftool -q -overwrite_original -Orientation#=" + std::to_string(exifOrientation) +
                          " " + TestSupport::shellQuoted(path))
                          .status,
                      0);
        }
        return path;
    }

    // Chooses `path` in the picture dialog and lets the screen load it.
    void pick(VelmoraPro::ReelExportViewController& reel, const std::filesystem::path& path) {
        UIKit::FileDialogs::setResponder(
            [path](const UIKit::FileDialogRequest&) { return UIKit::FileDialogAnswer{path}; });
        reel.openPhotosButton->sendActions(UIKit::UIControlEventTouchUpInside);
        for (int step = 0; step < 4; ++step)
            TestSupport::advance(UIKit::UIViewController::transitionDuration);
        UIKit::FileDialogs::setResponder(nullptr);
    }

    static bool overlayShown(UIKit::UIViewController& controller) {
        return OVBasePackage::OverlayElements::find(OVBasePackage::overlayHost(controller)).box != nullptr;
    }
};
