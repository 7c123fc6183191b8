#pragma once

#include "Foundation/Date.h"

#include <vector>

namespace UIKit {
class UIWindow;
}

namespace Services {

// Stands in for the store's review prompt. There is no store here: a request is recorded and
// logged, and nothing is shown; as with the store, nothing comes back to the caller.
class SKStoreReviewController {
public:
    struct Request {
        Foundation::Date date;
        const UIKit::UIWindow* scene;
    };

    // Asks for a review prompt over the window scene `scene`.
    static void requestReview(const UIKit::UIWindow& scene);

    // What was asked since the start (or the last reset), oldest first.
    static std::vector<Request> requests();
    static void resetRequests();
};

} // namespace Services
