/*
 * Counts impacts per generator and, in an atomic that every instance adds to, for the whole
 * process; intensity is ignored.
 */
#include "UIKit/Controls/UIImpactFeedbackGenerator.h"

#include <atomic>

namespace UIKit {

namespace {
std::atomic<int> totalImpacts{0};
}

void UIImpactFeedbackGenerator::impactOccurred() {
    ++impacts_;
    ++totalImpacts;
}

void UIImpactFeedbackGenerator::impactOccurred(double) {
    impactOccurred();
}

int UIImpactFeedbackGenerator::totalImpactCount() {
    return totalImpacts;
}

} // namespace UIKit
