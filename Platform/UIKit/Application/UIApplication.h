#pragma once

#include "Foundation/URL.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace UIKit {

class UIApplication;
class UIWindow;

enum class UIApplicationState { active, inactive, background };

struct UIApplicationLaunchOptions {
    // The first URL or file given on the command line, if any.
    std::optional<Foundation::URL> url;
};

class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;
    virtual bool didFinishLaunching(UIApplication&, const UIApplicationLaunchOptions&) { return true; }
    virtual void applicationWillEnterForeground(UIApplication&) {}
    virtual void applicationDidBecomeActive(UIApplication&) {}
    virtual void applicationWillResignActive(UIApplication&) {}
    virtual void applicationDidEnterBackground(UIApplication&) {}
    // Asked when the user closes the window: false keeps the application running (the delegate
    // may ask the user first and call UIApplication::quit() once they agree).
    virtual bool applicationShouldTerminate(UIApplication&) { return true; }
    virtual void applicationWillTerminate(UIApplication&) {}
    // A URL (or a file, as a file URL) the application is asked to open; answers whether it did,
    // and when not, may say why in `whyNot` (one phrase, as in "cannot open …: <why>").
    virtual bool openURL(UIApplication&, const Foundation::URL&, std::string* whyNot = nullptr) {
        (void)whyNot;
        return false;
    }
    // The delegate's main window, shown at launch.
    std::shared_ptr<UIWindow> window;
};

// The running application: its delegate, its state, the key window and the road to other
// programs. Minimising the window is entering the background, restoring it the foreground.
class UIApplication {
public:
    static UIApplication& shared();

    std::shared_ptr<UIApplicationDelegate> delegate;
    // Why later starts cannot hand their files to this instance, when they cannot; set before the
    // launch, for the window to say.
    std::string unreachableByLaterStarts;
    UIApplicationState applicationState() const { return state_; }
    UIWindow* keyWindow() const;
    int applicationIconBadgeNumber = 0;

    // Whether some program on this desktop handles the URL's scheme (files always open).
    bool canOpenURL(const Foundation::URL& url) const;
    // Hands the URL to its handler through xdg-open; `completion` (on the main queue) learns
    // whether the handler could be started.
    void open(const Foundation::URL& url, std::function<void(bool)> completion = nullptr);

    // While disabled, the desktop's screensaver and idle sleep are held off by the inhibitor the
    // application installed (Services::inhibitScreenSaverWhileIdleTimerDisabled, over the session
    // bus); with none, as for a plug-in's screen inside a host, the state is only kept. Main thread
    // only.
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled);
    // Told `true` when the idle timer is disabled and `false` when it is enabled again.
    void setScreenSaverInhibitor(std::function<void(bool inhibit)> inhibitor) {
        screenSaverInhibitor_ = std::move(inhibitor);
    }

    // Life-cycle events, from the window system or from a test.
    void finishLaunching(const std::vector<std::string>& arguments);
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void terminate();
    // Ends the event loop, as closing the window does; the application then terminates.
    void quit();
    // Hands arguments (URLs, or paths taken as file URLs) to the delegate, each as an opened URL.
    // Answers why the ones not opened were not (options, text that is no URL, URLs the delegate
    // declined), one logged line each joined by "; "; empty when every one was opened.
    std::string openArguments(const std::vector<std::string>& arguments);

    // A URL or path from the command line as a URL (a relative path taken against the working
    // folder); nothing for options, for text that is not a URL, and for arguments that are empty,
    // too long or hold a NUL byte.
    static std::optional<Foundation::URL> urlFromArgument(const std::string& argument);

private:
    // Opens one argument; nothing when it was opened, else why not.
    std::optional<std::string> whyNotOpened(const std::string& argument);

    UIApplicationState state_ = UIApplicationState::inactive;
    bool launched_ = false;
    bool idleTimerDisabled_ = false;
    std::function<void(bool)> screenSaverInhibitor_;
};

// Starts the application: forwards the arguments to an instance that runs already (and returns 0
// once it took them, or 1 with a line on standard error saying why it did not), or launches with
// `delegate`, shows its window and runs the event loop until the last window closes. Without a
// display to show the window on, it returns 1 with a line on standard error that says so. Returns
// the exit code.
int UIApplicationMain(int argc, char** argv, std::shared_ptr<UIApplicationDelegate> delegate);

} // namespace UIKit
