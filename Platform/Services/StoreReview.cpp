/*
 * Keeps review requests in one process-wide list behind a mutex, which adding, reading and
 * clearing each take.
 */
#include "Services/StoreReview.h"

#include "Foundation/Log.h"

#include <mutex>

namespace Services {

namespace {
std::mutex recordMutex;
std::vector<SKStoreReviewController::Request>& record() {
    static std::vector<SKStoreReviewController::Request> requests;
    return requests;
}
} // namespace

void SKStoreReviewController::requestReview(const UIKit::UIWindow& scene) {
    {
        std::lock_guard lock(recordMutex);
        // Only the window's address is kept, so an entry does not keep its window alive.
        record().push_back({Foundation::Date::now(), &scene});
    }
    Foundation::NSLog("SKStoreReviewController > Review requested; no store to ask on this system");
}

std::vector<SKStoreReviewController::Request> SKStoreReviewController::requests() {
    std::lock_guard lock(recordMutex);
    // Copied while the lock is held, so later requests do not touch the caller's list.
    return record();
}

void SKStoreReviewController::resetRequests() {
    std::lock_guard lock(recordMutex);
    record().clear();
}

} // namespace Services
