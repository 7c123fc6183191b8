#pragma once

#include "UIKit/Text/IconFont.h"

// The main screen's icons: white glyphs of the icon font, by code point.
namespace VelmoraPro::MainScreenIcons {

inline constexpr char32_t volumeLow = 0xF4CF;
inline constexpr char32_t volumeHigh = 0xF4CE;
inline constexpr char32_t menu = 0xF20E;
inline constexpr char32_t share = 0xF4CA;
inline constexpr char32_t restart = 0xF41F;
inline constexpr char32_t pause = 0xF210;
inline constexpr char32_t play = 0xF215;

inline UIKit::UIImage image(char32_t codePoint, double size) {
    return UIKit::iconFontImage(codePoint, size, UIKit::UIColor::whiteColor());
}

} // namespace VelmoraPro::MainScreenIcons
