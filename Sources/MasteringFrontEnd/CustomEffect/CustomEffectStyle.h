#pragma once

#include "UIKit/Drawing/UIColor.h"

// The colours of the six-band editor and its strips: a dark studio panel with one blue accent.
namespace OVBasePackage::CustomEffectStyle {
inline UIKit::UIColor accent() {
    return UIKit::UIColor::hex(0x327BF6);
}
inline UIKit::UIColor card() {
    return UIKit::UIColor::hex(0x15181D);
}
inline UIKit::UIColor cardBorder() {
    return UIKit::UIColor::hex(0x2A2F37);
}
inline UIKit::UIColor panel() {
    return UIKit::UIColor::hex(0x0C0E11);
}
inline UIKit::UIColor panelBorder() {
    return UIKit::UIColor::hex(0x23272E);
}
inline UIKit::UIColor drawer() {
    return UIKit::UIColor::hex(0x1A1E25);
}
inline UIKit::UIColor track() {
    return UIKit::UIColor::hex(0x2E333C);
}
inline UIKit::UIColor text() {
    return UIKit::UIColor::hex(0xE8ECF1);
}
inline UIKit::UIColor secondaryText() {
    return UIKit::UIColor::hex(0x8C95A3);
}
} // namespace OVBasePackage::CustomEffectStyle
