#include "Velmora_Pro/Export/ExportMenu.h"

#include "Foundation/Bundle.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "Velmora_Pro/Export/ExportFlow.h"
#include "Velmora_Pro/MainScreen/MainViewController.h"
#include "Velmora_Pro/Palette/UIColorPL.h"

#include <array>

using Foundation::NSLocalizedString;
using namespace UIKit;

namespace VelmoraPro {

namespace {

std::weak_ptr<MainViewController> weakScreen(MainViewController& screen) {
    return std::static_pointer_cast<MainViewController>(screen.shared_from_this());
}

std::shared_ptr<UIAlertController> makeMenu(const std::string& title, const std::string& message,
                                            UIAlertControllerStyle style) {
    return UIAlertController::make(title, message, style);
}

// The view is built with the actions it has, so it is tinted once they are all added.
void presentTinted(MainViewController& screen, const std::shared_ptr<UIAlertController>& menu) {
    menu->view().setTintColor(UIColorPL::navigationBackgroundColor());
    screen.present(menu, true);
}

// An action that runs `step` on the screen while it still exists.
std::shared_ptr<UIAlertAction> action(const std::string& title, std::weak_ptr<MainViewController> screen,
                                      std::function<void(MainViewController&)> step) {
    return UIAlertAction::make(title, UIAlertActionStyle::defaultStyle,
                               [screen = std::move(screen), step = std::move(step)](UIAlertAction&) {
                                   if (auto self = screen.lock())
                                       step(*self);
                               });
}

std::shared_ptr<UIAlertAction> cancelAction() {
    return UIAlertAction::make(NSLocalizedString("Cancel"), UIAlertActionStyle::cancel);
}

// A quality choice, leading to the sample-rate alert.
struct Quality {
    const char* title;
    ExportType type;
    Mp3Type mp3Type;
    WAVType wavType;
    int channels;
};

void showQualityMenu(MainViewController& screen, const std::string& title,
                     std::initializer_list<Quality> qualities) {
    auto menu = makeMenu(NSLocalizedString(title), "", UIAlertControllerStyle::alert);
    for (const Quality& q : qualities)
        menu->addAction(action(NSLocalizedString(q.title), weakScreen(screen), [q](MainViewController& self) {
            showSampleRateMenu(self, q.type, q.mp3Type, q.wavType, q.channels, {});
        }));
    menu->addAction(cancelAction());
    presentTinted(screen, menu);
}

} // namespace

std::string menuTitle(ExportType type) {
    switch (type) {
    case ExportType::m4a:
        return NSLocalizedString("Export as M4A");
    case ExportType::mp3:
        return NSLocalizedString("Export as MP3");
    case ExportType::wav:
        return NSLocalizedString("Export as WAV");
    case ExportType::reel:
        return NSLocalizedString("Export as Reel");
    case ExportType::video:
        return NSLocalizedString("Export as Video");
    }
    return {};
}

void showExportMenu(MainViewController& screen) {
    auto sheet = makeMenu(NSLocalizedString("Export"), NSLocalizedString("Select your export format"),
                          UIAlertControllerStyle::actionSheet);
    auto& popover = sheet->popoverPresentationController();
    popover.sourceView = screen.view().shared_from_this();
    const CGRect bounds = screen.view().bounds();
    popover.sourceRect = {{bounds.size.width / 2, bounds.size.height / 2}, {0, 0}};
    popover.permittedArrowDirections = UIPopoverArrowDirection::none;

    for (const ExportType type :
         {ExportType::m4a, ExportType::mp3, ExportType::wav, ExportType::reel, ExportType::video})
        sheet->addAction(action(menuTitle(type), weakScreen(screen), [type](MainViewController& self) {
            switch (type) {
            case ExportType::m4a:
                showM4aQualityMenu(self);
                break;
            case ExportType::mp3:
                showMp3QualityMenu(self);
                break;
            case ExportType::wav:
                showWavQualityMenu(self);
                break;
            case ExportType::reel:
            case ExportType::video:
                openReelOrVideoExport(self, type);
                break;
            }
        }));
    sheet->addAction(cancelAction());
    presentTinted(screen, sheet);
}

void showM4aQualityMenu(MainViewController& screen) {
    showQualityMenu(screen, "M4A Quality",
                    {{"Mono", ExportType::m4a, Mp3Type::podcast, WAVType::standard, 1},
                     {"Stereo", ExportType::m4a, Mp3Type::standard, WAVType::standard, 2}});
}

void showMp3QualityMenu(MainViewController& screen) {
    showQualityMenu(screen, "MP3 Quality",
                    {{"MP3 for Podcasts (96 Kpbs)", ExportType::mp3, Mp3Type::podcast, WAVType::standard, 2},
                     {"Standard MP3 (128 Kpbs)", ExportType::mp3, Mp3Type::standard, WAVType::standard, 2},
                     {"HighRes Mp3 (320 Kps)", ExportType::mp3, Mp3Type::highres, WAVType::standard, 2}});
}

void showWavQualityMenu(MainViewController& screen) {
    showQualityMenu(screen, "WAV Quality",
                    {{"Standard WAV (16 bit)", ExportType::wav, Mp3Type::standard, WAVType::standard, 2},
                     {"HighRes WAV (24 bit)", ExportType::wav, Mp3Type::standard, WAVType::highres, 2}});
}

void showSampleRateMenu(MainViewController& screen, ExportType type, Mp3Type mp3Type, WAVType wavType,
                        int channels, const VideoExportOptions& options) {
    auto menu = makeMenu(NSLocalizedString("Sample Rate"), "", UIAlertControllerStyle::alert);
    for (const auto& [title, rate] :
         std::array<std::pair<const char*, int>, 2>{{{"44.1 Khz", 44100}, {"48 Khz", 48000}}})
        menu->addAction(action(title, weakScreen(screen), [=](MainViewController& self) {
            startExport(self, ExportRequest{type, rate, mp3Type, wavType, channels, options});
        }));
    menu->addAction(cancelAction());
    presentTinted(screen, menu);
}

void openReelOrVideoExport(MainViewController& screen, ExportType type) {
    if (type == ExportType::reel)
        screen.performSegue("toReelExport", screen.shared_from_this());
    else if (type == ExportType::video)
        screen.performSegue("toVideoExport", screen.shared_from_this());
}

} // namespace VelmoraPro
