// The advanced export screen's stored choices: the input is the settings file a new process finds.
// Whatever it holds, the screen opens on choices it can show (fades finite and within the sliders'
// range, audio mode only where the choice is offered), and what it stores on Export reads back the
// same in the process after.
//
// Input: one byte whose low bit says whether the video/audio choice is offered, then the file.

#include "Foundation/UserDefaults.h"
#include "OVBasePackage/Export/OVAdvancedExportViewController.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using OVBasePackage::OVAdvancedExportViewController;
using OVBasePackage::OVExportConfiguration;
namespace fs = std::filesystem;

namespace {

fs::path settingsFile;
fs::path scratch;

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "export_settings: %s\n", what);
        std::abort();
    }
}

// A screen as a new process makes it, reading the settings file as it is now.
std::shared_ptr<OVAdvancedExportViewController> openScreen(bool showExtractAudio) {
    Foundation::UserDefaults::resetStandardUserDefaults();
    auto screen = std::make_shared<OVAdvancedExportViewController>();
    screen->showExtractAudio = showExtractAudio;
    screen->loadViewIfNeeded();
    return screen;
}

void checkShowable(const OVExportConfiguration& c, bool showExtractAudio) {
    for (const float fade : {c.fadeInDuration, c.fadeOutDuration})
        require(std::isfinite(fade) && fade >= 0 && fade <= OVAdvancedExportViewController::longestFade,
                "a fade the sliders cannot show");
    require(showExtractAudio || c.mode == OVBasePackage::OVExportMode::video,
            "audio mode without the choice");
}

bool same(const OVExportConfiguration& a, const OVExportConfiguration& b) {
    return a.mode == b.mode && a.videoQuality == b.videoQuality && a.videoFormat == b.videoFormat &&
           a.audioFormat == b.audioFormat && a.duck3DB == b.duck3DB && a.fadeInDuration == b.fadeInDuration &&
           a.fadeOutDuration == b.fadeOutDuration && a.fadeInVideo == b.fadeInVideo &&
           a.fadeOutVideo == b.fadeOutVideo && a.fadeInAudio == b.fadeInAudio &&
           a.fadeOutAudio == b.fadeOutAudio;
}

} // namespace

// Each input builds and lets go of two whole screens; under AddressSanitizer a quarantine of the
// default size is recycled in bursts that stall a virtual machine for seconds. A smaller one still
// holds every block freed within an input.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // In memory where the machine offers it: each stored choice is synced to disk, and an input's
    // time should be the reading, not the disk's.
    std::string folder =
        (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/export-settings-fuzz-XXXXXX");
    require(mkdtemp(folder.data()) != nullptr, "no scratch folder");
    scratch = folder;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    });
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    Foundation::UserDefaults::resetStandardUserDefaults();
    settingsFile = Foundation::UserDefaults::standard().storeFile();
    openScreen(true); // the toolkit's fonts load once, here, not in the first input's time
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const bool showExtractAudio = data[0] & 1;
    fs::remove(settingsFile.string() + ".corrupt");
    {
        std::ofstream out(settingsFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    auto first = openScreen(showExtractAudio);
    checkShowable(*first->exportConfiguration, showExtractAudio);
    first->exportTapped();
    require(Foundation::UserDefaults::standard().synchronize(), "the choices were not written");
    auto second = openScreen(showExtractAudio);
    require(same(*first->exportConfiguration, *second->exportConfiguration), "the stored choices changed");
    return 0;
}
