#pragma once

#include "Foundation/URL.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Views/UIResponder.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {
class UIViewController;
}

namespace VelmoraPro {

class RecordingSession;

// The application delegate: owns the recording session (and with it the one mastering engine of
// the process) the main screen works on, prepares the process at
// launch, revives the engine on returning to the foreground and takes the files and hand-off URLs
// the application is asked to open, handing each to the main screen.
class AppDelegate : public UIKit::UIResponder,
                    public UIKit::UIApplicationDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    AppDelegate();
    ~AppDelegate() override;

    // The running application's delegate, or nothing before the application has one.
    static std::shared_ptr<AppDelegate> instance();

    // Created with the delegate, never replaced.
    const std::shared_ptr<RecordingSession> recording;

    bool didFinishLaunching(UIKit::UIApplication& application,
                            const UIKit::UIApplicationLaunchOptions& options) override;
    void applicationWillEnterForeground(UIKit::UIApplication& application) override;
    void applicationDidBecomeActive(UIKit::UIApplication& application) override;
    // While an export or a transcription runs, asks before quitting (an alert over the window):
    // Cancel keeps the work going, Quit ends the application, which cancels it.
    bool applicationShouldTerminate(UIKit::UIApplication& application) override;
    // An export still running is stopped, the exit waits until it has let go, and its temporary
    // files go.
    void applicationWillTerminate(UIKit::UIApplication& application) override;
    // A file or hand-off URL opened in the application; answers whether it was taken.
    bool openURL(UIKit::UIApplication& application, const Foundation::URL& url,
                 std::string* whyNot = nullptr) override;

    // Hands a private copy of a file to the main screen: tries 0.2 s from now, and again every
    // 0.2 s while the main screen cannot be found, attempts 0 to 7. A file that finds no main
    // screen in time stays pending.
    void handleImportedUrl(const Foundation::URL& url, int attemptCount);
    // The file left by a hand-over that gave up, taken once (the next main screen built gets it).
    std::optional<Foundation::URL> takePendingImport();

    void loadCloudServices();
    // The name (type "plist") of the cloud services' configuration resource in the main bundle.
    static constexpr const char* cloudServicesConfigurationName = "CloudServices-Info";

    // The question asked before quitting in the middle of work, and its log lines.
    struct WorkUnderWay {
        const char* title;
        const char* message;
        const char* asking;
        const char* quitting;
    };
    static constexpr WorkUnderWay exportUnderWay{
        "An export is under way", "Quit now and the export is cancelled: nothing of it is saved.",
        "The window was closed in the middle of an export: asking whether to quit",
        "Quitting in the middle of an export: the export is cancelled"};
    static constexpr WorkUnderWay transcriptionUnderWay{
        "A transcription is under way", "Quit now and the transcription is cancelled: its text is lost.",
        "The window was closed in the middle of a transcription: asking whether to quit",
        "Quitting in the middle of a transcription: the transcription is cancelled"};

    static constexpr int lastHandOverAttempt = 7;
    static constexpr double handOverRetryInterval = 0.2;

private:
    // Builds the window from the main storyboard, the launch screen as its root.
    void loadMainWindow();
    // Says once, over the first screen shown, what cannot be done for want of a folder.
    void reportFolderProblems(const std::vector<std::string>& problems, int attemptCount);
    void becomeNotificationDelegate();
    std::shared_ptr<UIKit::UIViewController> findMainScreen() const;

    std::optional<Foundation::URL> pendingImport_;
};

} // namespace VelmoraPro
