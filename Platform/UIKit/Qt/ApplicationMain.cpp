#include "UIKit/UIApplication.h"

#include "Foundation/DispatchQueue.h"
#include "UIKit/EventLoop.h"
#include "UIKit/SingleInstance.h"
#include "UIKit/UIWindow.h"

#include <QApplication>
#include <QSocketNotifier>

namespace UIKit {

int UIApplicationMain(int argc, char** argv, std::shared_ptr<UIApplicationDelegate> delegate) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    SingleInstance instance;
    if (instance.acquire(arguments) == SingleInstance::Role::forwarded) return 0;

    EventLoop::prepare();
    auto& application = UIApplication::shared();
    application.delegate = delegate;
    std::unique_ptr<QSocketNotifier> notifier;
    if (instance.descriptor() >= 0) {
        notifier = std::make_unique<QSocketNotifier>(instance.descriptor(), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [&instance, &application] {
            for (const auto& forwarded : instance.receivePending()) {
                application.openArguments(forwarded);
                if (auto* window = application.keyWindow()) window->makeKeyAndVisible();
            }
        });
    }
    application.finishLaunching(arguments);
    if (delegate && delegate->window) delegate->window->makeKeyAndVisible();
    application.becomeActive();
    const int code = EventLoop::run();
    application.terminate();
    return code;
}

} // namespace UIKit
