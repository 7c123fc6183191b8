/*
 * Each call builds its colour afresh from channel values of 0 to 255, through one helper that
 * scales them to the 0 to 1 range UIColor takes.
 */
#include "Velmora_Pro/Palette/UIColorPL.h"

namespace VelmoraPro {

namespace {
UIKit::UIColor rgb255(int red, int green, int blue) {
    return {red / 255.0, green / 255.0, blue / 255.0, 1.0};
}
} // namespace

UIKit::UIColor UIColorPL::filterButtonColor() {
    return rgb255(54, 149, 255);
}
UIKit::UIColor UIColorPL::accentColor() {
    return rgb255(255, 0, 104);
}
UIKit::UIColor UIColorPL::darkTextColor() {
    return rgb255(0, 148, 184);
}
UIKit::UIColor UIColorPL::navigationBackgroundColor() {
    return rgb255(50, 123, 246);
}
UIKit::UIColor UIColorPL::congratsColor() {
    return rgb255(50, 123, 246);
}

} // namespace VelmoraPro
