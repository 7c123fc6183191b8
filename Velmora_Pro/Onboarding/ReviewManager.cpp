#include "Velmora_Pro/Onboarding/ReviewManager.h"

#include "Foundation/Date.h"
#include "Foundation/DispatchQueue.h"
#include "OVBasePackage/Config/OVConfig.h"
#include "Services/StoreReview.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Views/UIWindow.h"

#include <cmath>
#include <memory>

using namespace OVBasePackage;

using Foundation::DispatchQueue;

namespace VelmoraPro {

void ReviewManager::requestReview(std::int64_t withMinimalCount) {
    if (OVConfig::fragmentsFixed() < withMinimalCount)
        return;
    const auto now = Foundation::Date::now();
    if (const auto last = OVConfig::lastRatingDate();
        last && std::fabs(now.timeIntervalSince(*last)) <= minimalInterval) {
        return;
    }
    OVConfig::setLastRatingDate(now);

    DispatchQueue::main().async([] {
        // On the desktop the foreground-active window scene is the key window of the active application.
        auto& application = UIKit::UIApplication::shared();
        if (application.applicationState() != UIKit::UIApplicationState::active)
            return;
        auto* window = application.keyWindow();
        if (!window)
            return;
        std::weak_ptr<UIKit::UIView> scene = window->weak_from_this();
        DispatchQueue::main().async([scene] {
            if (auto window = std::dynamic_pointer_cast<UIKit::UIWindow>(scene.lock())) {
                Services::SKStoreReviewController::requestReview(*window);
            }
        });
    });
}

} // namespace VelmoraPro
