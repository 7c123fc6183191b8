/*
 * Carries an application from launch to termination and connects it with the desktop's other
 * programs. Window events move a three-value state (active, inactive, background), and the
 * delegate hears of each change after the state is set. Command-line arguments become URLs, go to
 * the delegate one by one, and come back as reasons when declined. Outgoing URLs go to xdg-open,
 * and xdg-mime answers whether a scheme has a handler. The delegate may be null throughout, so
 * each use tests it first.
 */
#include "UIKit/Application/UIApplication.h"

#include "Desktop/ExternalProgram.h"
#include "Desktop/LaunchArgument.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "UIKit/Application/EventLoop.h"
#include "UIKit/Events/WindowEvents.h"
#include "UIKit/Views/UIWindow.h"

#include <cctype>
#include <filesystem>

namespace UIKit {

namespace {

// Accepts a letter followed by letters, digits, '+', '-' or '.', so "x-app+1" passes while "1app"
// and "-x" fail. The casts matter because the cctype functions are undefined for negative char
// values.
bool isValidScheme(const std::string& scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0])))
        return false;
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

} // namespace

UIApplication& UIApplication::shared() {
    static UIApplication application;
    return application;
}

// Falls back to the delegate's main window when no window is key; null when that is absent too.
// The caller gets a plain pointer and no ownership.
UIWindow* UIApplication::keyWindow() const {
    if (auto* key = UIWindow::keyWindow())
        return key;
    return delegate ? delegate->window.get() : nullptr;
}

bool UIApplication::canOpenURL(const Foundation::URL& url) const {
    if (url.isFileURL())
        return std::filesystem::exists(url.path());
    if (!isValidScheme(url.scheme()))
        return false;
    auto result =
        Desktop::ExternalProgram::run({"xdg-mime", "query", "default", "x-scheme-handler/" + url.scheme()});
    // Success alone is not enough: output that is blank or only whitespace means no handler is
    // registered.
    if (!result || result->status != 0)
        return false;
    for (char c : result->output)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return true;
    return false;
}

void UIApplication::open(const Foundation::URL& url, std::function<void(bool)> completion) {
    // A file goes out as a plain path and skips the scheme check; anything else must have a valid
    // scheme before a program is started.
    const bool started =
        (url.isFileURL() || isValidScheme(url.scheme())) &&
        Desktop::ExternalProgram::start({"xdg-open", url.isFileURL() ? url.path() : url.absoluteString()});
    if (!started)
        Foundation::NSLog("Could not open " + url.absoluteString());
    // Queued even on failure, so the completion does not run inside this call.
    if (completion)
        Foundation::DispatchQueue::main().async([completion, started] { completion(started); });
}

std::optional<Foundation::URL> UIApplication::urlFromArgument(const std::string& argument) {
    switch (Desktop::LaunchArgument::kindOf(argument)) {
    case Desktop::LaunchArgument::Kind::option:
    case Desktop::LaunchArgument::Kind::unusable:
        return std::nullopt;
    case Desktop::LaunchArgument::Kind::url:
    case Desktop::LaunchArgument::Kind::absolutePath:
        return Foundation::URL::fromString(argument);
    case Desktop::LaunchArgument::Kind::relativePath:
        break;
    }
    // The error_code overload reports a working folder that cannot be read as an error instead of
    // throwing.
    std::error_code error;
    const auto absolute = std::filesystem::absolute(argument, error);
    if (error)
        return std::nullopt;
    return Foundation::URL::fileURL(absolute.string());
}

void UIApplication::finishLaunching(const std::vector<std::string>& arguments) {
    if (launched_)
        return;
    // Set before the delegate is called, so a nested call returns at once.
    launched_ = true;
    UIApplicationLaunchOptions options;
    // Stops at the first argument that yields a URL. That argument is still handed to openURL
    // below with the others.
    for (const auto& a : arguments)
        if ((options.url = urlFromArgument(a)))
            break;
    if (delegate)
        delegate->didFinishLaunching(*this, options);
    openArguments(arguments);
}

std::string UIApplication::openArguments(const std::vector<std::string>& arguments) {
    std::string refusals;
    for (const auto& a : arguments) {
        const auto why = whyNotOpened(a);
        if (!why)
            continue;
        // Counted in bytes: a 250-byte argument is quoted as its first 200 and an ellipsis, which
        // keeps the log line short.
        constexpr std::size_t shown = 200;
        const std::string refusal =
            "cannot open \u201C" + a.substr(0, shown) + (a.size() > shown ? "…" : "") + "\u201D: " + *why;
        Foundation::NSLog(refusal);
        refusals += (refusals.empty() ? "" : "; ") + refusal;
    }
    return refusals;
}

std::optional<std::string> UIApplication::whyNotOpened(const std::string& argument) {
    // Tested first because urlFromArgument also gives nothing for an option, and the more exact
    // reason would be lost.
    if (Desktop::LaunchArgument::kindOf(argument) == Desktop::LaunchArgument::Kind::option)
        return "it is an option, not a file or a URL";
    const auto url = urlFromArgument(argument);
    if (!url && argument.starts_with("file:"))
        return "not a file on this computer";
    if (!url)
        return "not a file or a URL";
    std::string refusal;
    // The delegate decides before the disk is looked at; the existence test further down only
    // explains a refusal for which the delegate gave no reason.
    if (delegate && delegate->openURL(*this, *url, &refusal))
        return std::nullopt;
    if (!refusal.empty())
        return refusal;
    if (url->isFileURL() && !std::filesystem::exists(url->path()))
        return "no such file";
    return "the application does not open it";
}

void UIApplication::becomeActive() {
    if (state_ == UIApplicationState::active)
        return;
    // Coming from the background, the delegate hears applicationWillEnterForeground before
    // applicationDidBecomeActive.
    if (state_ == UIApplicationState::background)
        enterForeground();
    state_ = UIApplicationState::active;
    if (delegate)
        delegate->applicationDidBecomeActive(*this);
}

void UIApplication::resignActive() {
    if (state_ != UIApplicationState::active)
        return;
    state_ = UIApplicationState::inactive;
    if (delegate)
        delegate->applicationWillResignActive(*this);
}

void UIApplication::enterBackground() {
    if (state_ == UIApplicationState::background)
        return;
    // An active application resigns first, so the delegate sees both steps; for an inactive one
    // this does nothing.
    resignActive();
    state_ = UIApplicationState::background;
    if (delegate)
        delegate->applicationDidEnterBackground(*this);
}

void UIApplication::enterForeground() {
    if (state_ != UIApplicationState::background)
        return;
    // Ends at inactive, not active; becomeActive takes the second step.
    state_ = UIApplicationState::inactive;
    if (delegate)
        delegate->applicationWillEnterForeground(*this);
}

// The inhibitor is told only of changes, so repeated calls with one value do not pile up requests.
void UIApplication::setIdleTimerDisabled(bool disabled) {
    if (disabled == idleTimerDisabled_)
        return;
    idleTimerDisabled_ = disabled;
    if (screenSaverInhibitor_)
        screenSaverInhibitor_(disabled);
}

// The delegate goes first, so an idle timer it disables in its last callback is still released
// here.
void UIApplication::terminate() {
    if (delegate)
        delegate->applicationWillTerminate(*this);
    setIdleTimerDisabled(false); // nothing holds the screensaver off past the end
}

void UIApplication::quit() {
    EventLoop::quit(0);
}

// Without a delegate nobody can object, so the window closes.
bool WindowEvents::shouldClose(UIWindow&) {
    auto& application = UIApplication::shared();
    return !application.delegate || application.delegate->applicationShouldTerminate(application);
}

void WindowEvents::didMinimize(UIWindow&) {
    UIApplication::shared().enterBackground();
}
// Restoring and activating both end in becomeActive; whichever comes second finds the state
// already active and does nothing.
void WindowEvents::didRestore(UIWindow&) {
    UIApplication::shared().becomeActive();
}
void WindowEvents::didActivate(UIWindow&) {
    UIApplication::shared().becomeActive();
}
void WindowEvents::didDeactivate(UIWindow&) {
    UIApplication::shared().resignActive();
}

} // namespace UIKit
