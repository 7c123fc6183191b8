#pragma once

#include "UIKit/Drawing/UIImage.h"

#include <filesystem>

namespace UIKit {

class UIView;

// Draws `view` and its subviews (laid out first) into an image of its bounds at `scale` pixels per
// point, as they are presented now; needs no display. Scale 0 means the main screen's.
UIImage renderViewToImage(UIView& view, CGFloat scale = 0);
// The same, written to a PNG file. Returns whether the file was written.
bool renderToPNG(UIView& view, const std::filesystem::path& path, CGFloat scale = 0);

} // namespace UIKit
