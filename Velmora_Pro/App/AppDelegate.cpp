#include "Velmora_Pro/App/AppDelegate.h"

#include "AudioGraph/PlayerSoundOutput.h"
#include "Foundation/Bundle.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Config/OVFileUtilities.h"
#include "OVBasePackage/Transcription/OVTranscriptionGenerator.h"
#include "Share/AudioShare.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controllers/UIStoryboard.h"
#include "UIKit/Controls/UIBarButtonItem.h"
#include "UIKit/Views/UIWindow.h"
#include "Velmora_Pro/App/LaunchHousekeeping.h"
#include "Velmora_Pro/App/LaunchViewController.h"
#include "Velmora_Pro/App/MainStoryboard.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/Export/ExportCancel.h"
#include "Velmora_Pro/Export/ExportWork.h"
#include "Velmora_Pro/MainScreen/MainScreenStyle.h"
#include "Velmora_Pro/NowPlaying/OVAudioOverseeer.h"
#include "Velmora_Pro/Palette/UIColorPL.h"
#include "Velmora_Pro/Session/RecordingSession.h"
#include "Velmora_Pro/Settings/Config.h"
#include "Velmora_Pro/VideoMaker/VideoMaker.h"

#include <cctype>

using namespace OVBasePackage;

using Foundation::NSLog;
using UIKit::UIViewController;

namespace VelmoraPro {

namespace {

// What a controller presents, or what one of its children presents for it (a container whose
// embedded page controller performed the segue).
std::shared_ptr<UIViewController> presentedBy(const UIViewController& controller) {
    if (auto presented = controller.presentedViewController())
        return presented;
    for (const auto& child : controller.children())
        if (auto presented = child->presentedViewController())
            return presented;
    return nullptr;
}

// The controller at the end of the window's presentation chain: the one a new alert goes over.
std::shared_ptr<UIViewController> frontmostController(const UIKit::UIWindow& window) {
    auto controller = UIViewController::rootViewController(window);
    while (controller && controller->presentedViewController())
        controller = controller->presentedViewController();
    return controller;
}

} // namespace

AppDelegate::AppDelegate()
    : recording(std::make_shared<RecordingSession>(std::make_shared<VLAudioEngine>())) {}

AppDelegate::~AppDelegate() = default;

std::shared_ptr<AppDelegate> AppDelegate::instance() {
    return std::dynamic_pointer_cast<AppDelegate>(UIKit::UIApplication::shared().delegate);
}

bool AppDelegate::didFinishLaunching(UIKit::UIApplication& application,
                                     const UIKit::UIApplicationLaunchOptions&) {
    OVConfig::install(std::make_shared<Config>());
    OVAudioOverseeer::setEngineSource([weak = std::weak_ptr(recording)]() -> std::shared_ptr<OVAudioEngine> {
        auto session = weak.lock();
        return session ? session->sharedEngine() : nullptr;
    });
    // Movies play their sound through the graph kit, on the sound card.
    AudioGraph::PlayerSoundOutput::install();

    LaunchHousekeeping::tidyFolders();
    application.applicationIconBadgeNumber = 0;
    loadCloudServices();
    UIKit::UIBarButtonItem::appearance().normalTitleFont =
        UIKit::UIFont::namedOrSystem("AvenirNext-Medium", 16);
    UIKit::UIColor::setDarkTextColor(UIColorPL::darkTextColor());
    becomeNotificationDelegate();
    loadMainWindow();
    auto problems = LaunchHousekeeping::folderProblems();
    if (auto unreachable = application.unreachableByLaterStarts; !unreachable.empty()) {
        unreachable.front() = char(std::toupper(static_cast<unsigned char>(unreachable.front())));
        problems.push_back(unreachable + ".");
    }
    reportFolderProblems(problems, 0);
    return true;
}

void AppDelegate::reportFolderProblems(const std::vector<std::string>& problems, int attemptCount) {
    if (problems.empty())
        return;
    if (attemptCount == 0) {
        for (const auto& problem : problems)
            NSLog("Folder problem: " + problem);
    }
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    Foundation::DispatchQueue::main().asyncAfter(handOverRetryInterval, [weakSelf, problems, attemptCount] {
        auto self = weakSelf.lock();
        if (!self || !self->window)
            return;
        // Said over the first screen the launch screen shows, so the alert does not hold up its segue.
        auto root = UIViewController::rootViewController(*self->window);
        if (root && !root->presentedViewController() && attemptCount < lastHandOverAttempt)
            return self->reportFolderProblems(problems, attemptCount + 1);
        auto front = frontmostController(*self->window);
        if (!front)
            return;
        std::string message;
        for (const auto& problem : problems)
            message += (message.empty() ? "" : "\n") + problem;
        auto alert =
            UIKit::UIAlertController::make(Foundation::NSLocalizedString("Some folders cannot be used"),
                                           message, UIKit::UIAlertControllerStyle::alert);
        alert->addAction(UIKit::UIAlertAction::make(Foundation::NSLocalizedString("OK"),
                                                    UIKit::UIAlertActionStyle::cancel));
        front->present(alert, true);
    });
}

void AppDelegate::applicationWillEnterForeground(UIKit::UIApplication& application) {
    application.applicationIconBadgeNumber = 0;
    recording->engine().reactivateEngine();
}

void AppDelegate::applicationDidBecomeActive(UIKit::UIApplication& application) {
    application.applicationIconBadgeNumber = 0;
}

bool AppDelegate::applicationShouldTerminate(UIKit::UIApplication& application) {
    // An audio export or a video in the making alike, else a transcription on its way.
    const bool exporting = ExportWork::isAnyRunning() || VideoMaker::shared()->isMaking();
    if (!(exporting || OVTranscriptionGenerator::isAnyJobRunning()) || !window)
        return true;
    auto front = frontmostController(*window);
    if (!front)
        return true;
    if (std::dynamic_pointer_cast<UIKit::UIAlertController>(front) &&
        (front->title == Foundation::NSLocalizedString(exportUnderWay.title) ||
         front->title == Foundation::NSLocalizedString(transcriptionUnderWay.title)))
        return false; // already asked
    const WorkUnderWay& work = exporting ? exportUnderWay : transcriptionUnderWay;
    auto question = UIKit::UIAlertController::make(Foundation::NSLocalizedString(work.title),
                                                   Foundation::NSLocalizedString(work.message),
                                                   UIKit::UIAlertControllerStyle::alert);
    // A video finished while the question is open waits for the answer (or for the question to
    // go), so that Quit leaves the earlier video as the question says.
    const auto& maker = VideoMaker::shared();
    auto hold = std::make_shared<std::shared_ptr<void>>(maker->holdFinishedVideo());
    question->addAction(UIKit::UIAlertAction::make(Foundation::NSLocalizedString("Cancel"),
                                                   UIKit::UIAlertActionStyle::cancel,
                                                   [hold](auto&) { hold->reset(); }));
    question->addAction(UIKit::UIAlertAction::make(
        Foundation::NSLocalizedString("Quit"), UIKit::UIAlertActionStyle::destructive,
        [&application, maker, hold, quitting = work.quitting](auto&) {
            NSLog(quitting);
            maker->cancel();
            hold->reset();
            application.quit();
        }));
    NSLog(work.asking);
    front->present(question, true);
    return false;
}

void AppDelegate::applicationWillTerminate(UIKit::UIApplication&) {
    VideoMaker::shared()->cancelAndWait();
    ExportWork::cancelAndWait();
    ExportCancel::removeEveryExportsTemporaryFiles();
}

bool AppDelegate::openURL(UIKit::UIApplication&, const Foundation::URL& url, std::string* whyNot) {
    NSLog("Incoming url: " + url.absoluteString() + " isFileURL: " + (url.isFileURL() ? "true" : "false"));
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    const bool claimed = Share::AudioShare::sharedInstance().checkPendingImport(
        url,
        [weakSelf](const std::string& path) {
            NSLog("Incoming audioshare url: " + path);
            if (auto self = weakSelf.lock())
                self->handleImportedUrl(Foundation::URL::fileURL(path), 0);
        },
        whyNot);
    if (claimed)
        return true;
    if (!url.isFileURL())
        return false;
    // What the file is, is looked at before anything of it is copied: what is not a recording is
    // refused, with the reason, and leaves nothing behind.
    const auto copy = OVFileUtilities::copyAudioToImportCache(url, whyNot);
    if (!copy)
        return false;
    NSLog("Incoming url sandboxed: " + copy->absoluteString());
    handleImportedUrl(*copy, 0);
    return true;
}

void AppDelegate::handleImportedUrl(const Foundation::URL& url, int attemptCount) {
    if (attemptCount > lastHandOverAttempt) {
        pendingImport_ = url;
        return;
    }
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    Foundation::DispatchQueue::main().asyncAfter(handOverRetryInterval, [weakSelf, url, attemptCount] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        auto mainScreen = self->findMainScreen();
        if (!mainScreen) {
            self->handleImportedUrl(url, attemptCount + 1);
            return;
        }
        if (mainScreen->presentedViewController())
            mainScreen->dismiss(false);
        MainStoryboard::mainScreen().setImportedFileToProcess(*mainScreen, url);
    });
}

std::optional<Foundation::URL> AppDelegate::takePendingImport() {
    auto pending = std::move(pendingImport_);
    pendingImport_.reset();
    return pending;
}

void AppDelegate::loadCloudServices() {
    const auto path = Foundation::Bundle::main().pathForResource(cloudServicesConfigurationName, "plist");
    if (!path)
        return;
    const auto options = Foundation::JSONSerialization::readFile(*path);
    if (!options || !options->is_object())
        return;
    NSLog("Cloud services configured from " + *path);
}

void AppDelegate::becomeNotificationDelegate() {
    NSLog("AppDelegate > delegate of the user notification centre and of the push messaging client");
}

void AppDelegate::loadMainWindow() {
    auto storyboard = UIKit::UIStoryboard::named(MainStoryboard::name);
    auto launchScreen = storyboard ? storyboard->instantiateInitialViewController() : nullptr;
    if (!launchScreen)
        return;
    window = std::make_shared<UIKit::UIWindow>();
    window->setMinimumSize(MainScreenStyle::minimumWindowSize);
    window->setTitle(Config::appName());
    UIViewController::setRootViewController(*window, launchScreen);
}

std::shared_ptr<UIViewController> AppDelegate::findMainScreen() const {
    const auto& scene = MainStoryboard::mainScreen();
    if (!window || !scene.isMainScreen)
        return nullptr;
    const auto isMain = [&](const std::shared_ptr<UIViewController>& c) {
        return c && scene.isMainScreen(*c);
    };
    auto root = UIViewController::rootViewController(*window);
    if (!root)
        return nullptr;
    if (!dynamic_cast<LaunchViewController*>(root.get()))
        return isMain(root) ? root : nullptr;
    auto presented = root->presentedViewController();
    if (!presented)
        return nullptr;
    if (isMain(presented))
        return presented;
    // The onboarding container: the main screen is what it presents.
    auto onTop = presentedBy(*presented);
    return isMain(onTop) ? onTop : nullptr;
}

} // namespace VelmoraPro
