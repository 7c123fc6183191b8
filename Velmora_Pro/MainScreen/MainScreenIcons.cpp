/*
 * Draws the icon font's glyph for a code point in white at the given size.
 */
#include "Velmora_Pro/MainScreen/MainScreenIcons.h"

#include "UIKit/IconFont.h"

namespace MainScreenIcons {

UIKit::UIImage image(char32_t codePoint, double size) {
    return UIKit::iconFontImage(codePoint, size, UIKit::UIColor::whiteColor());
}

} // namespace MainScreenIcons
