/*
 * Computes the file dialog's size, treating width and height independently.
 */
#include "UIKit/Pickers/FileDialogSize.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {

constexpr CGSize readable{900, 600};
constexpr CGFloat share = 0.6;
constexpr CGFloat most = 0.9;

// The upper cap wins: 800 wide wants 900 but gets 720, while 2000 gets 1200.
CGFloat within(CGFloat wanted, CGFloat screen) {
    return std::floor(std::min(std::max(wanted, share * screen), most * screen));
}

} // namespace

CGSize fileDialogSize(CGSize screen) {
    return {within(readable.width, screen.width), within(readable.height, screen.height)};
}

} // namespace UIKit
