#pragma once

#include "UIKit/Drawing/UIImage.h"

#include <vector>

namespace UIKit {

// The icon font the screens ask for by code point, drawn from our own vector outlines.
//
//   U+F20E  menu: three bars
//   U+F210  pause: two bars
//   U+F215  play: a triangle pointing right
//   U+F35C  other apps: a two-by-two grid of rounded tiles
//   U+F41F  restart: an open circle with an arrow head (clockwise)
//   U+F46C  music library: a beamed pair of notes
//   U+F478  pause in a ring
//   U+F488  play in a ring
//   U+F4AB  rewind: a bar and a triangle pointing left
//   U+F4CA  export: a tray with an arrow leaving it upwards
//   U+F4CE  high volume: a loudspeaker with two sound waves
//   U+F4CF  low volume: a loudspeaker with one sound wave
//
// Each glyph fills a square of `size` points (its outline inset a little, as a font's em box),
// in `color`, at the screen's scale. A code point outside the table draws as the font's
// missing-glyph box, so a mistyped code point shows instead of leaving a hole.
UIImage iconFontImage(char32_t codePoint, CGFloat size, const UIColor& color);

// The code points of the table above, in order.
const std::vector<char32_t>& iconFontCodePoints();

} // namespace UIKit
