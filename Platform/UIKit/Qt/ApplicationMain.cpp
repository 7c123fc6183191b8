#include "UIKit/Application/UIApplication.h"

#include "Foundation/AppFolders.h"
#include "Foundation/LastResortTemporaryFolder.h"
#include "Foundation/ProductIdentity.h"

#include "Desktop/LaunchArgument.h"
#include "Desktop/SingleInstance.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/RunLoop.h"
#include "Foundation/UserDefaults.h"
#include "UIKit/Application/DisplayLoss.h"
#include "UIKit/Application/EventLoop.h"
#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Views/UIWindow.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <optional>

namespace UIKit {

int UIApplicationMain(int argc, char** argv, std::shared_ptr<UIApplicationDelegate> delegate) {
    Foundation::ignoreRelativeXdgVariables();
    std::error_code noFolder;
    const auto arguments =
        Desktop::LaunchArgument::operands(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc),
                                          std::filesystem::current_path(noFolder));
    const auto program = argc > 0 ? std::filesystem::path(argv[0]).filename().string()
                                  : Foundation::ProductIdentity::current().identifier;
    std::optional<Desktop::SingleInstance> instance(std::in_place);
    switch (instance->acquire(arguments)) {
    case Desktop::SingleInstance::Role::forwarded:
        return 0;
    case Desktop::SingleInstance::Role::stillTaking:
        // The arguments arrived; what the window makes of them it shows itself.
        std::fprintf(stderr, "%s: %s\n", program.c_str(), instance->failure().c_str());
        return 0;
    case Desktop::SingleInstance::Role::failed:
        std::fprintf(stderr, "%s: %s\n", program.c_str(), instance->failure().c_str());
        return 1;
    case Desktop::SingleInstance::Role::primary:
    case Desktop::SingleInstance::Role::alone:
        break;
    }
    // A start that hands its files to the running instance needs no display; one that opens a window does.
    if (const auto reason = EventLoop::reasonNoDisplay()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), reason->c_str());
        return 1;
    }

    EventLoop::prepare();
    auto& application = UIApplication::shared();
    application.delegate = delegate;
    // Without a display the application ends as it does when its window closes (the export that
    // runs is cancelled, the settings are written), says why, and leaves.
    DisplayLoss::watch([&](const std::string& reason) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), reason.c_str());
        application.terminate();
        Foundation::UserDefaults::standard().synchronize();
        instance.reset();
    });
    application.unreachableByLaterStarts = instance->failure();
    instance->startReceiving([&application](const std::vector<std::string>& forwarded) {
        const auto refusals = application.openArguments(forwarded);
        if (auto* window = application.keyWindow())
            window->makeKeyAndVisible();
        return refusals;
    });
    application.finishLaunching(arguments);
    if (delegate && delegate->window)
        delegate->window->makeKeyAndVisible();
    application.becomeActive();
    const int code = EventLoop::run();
    application.terminate();
    // The delegate, its window and what they and the tasks left on the main queue hold go now,
    // while everything they use still stands, not among the process's exit handlers.
    Foundation::RunLoop::main().removeAllTasks();
    if (delegate && delegate->window)
        UIViewController::setRootViewController(*delegate->window, nullptr);
    delegate.reset();
    application.delegate.reset();
    // A temporary folder of its own in the system's goes with the process; the cache's stays.
    Foundation::removeLastResortTemporaryFolder();
    return code;
}

} // namespace UIKit
