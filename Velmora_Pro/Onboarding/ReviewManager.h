#pragma once

#include <cstdint>

namespace VelmoraPro {

// Asks the store for a review prompt, at most once in 30 days and only after enough finished exports.
class ReviewManager {
public:
    ReviewManager() = delete;

    // Nothing happens below `minimalCount` finished exports or within 30 days (either way) of the
    // last request. Otherwise the date is stored at once and, on the main queue, the prompt is
    // asked for over the foreground-active window, if there is one.
    static void requestReview(std::int64_t withMinimalCount);

    static constexpr double minimalInterval = 2'592'000; // 30 days, in seconds
};

} // namespace VelmoraPro
