/*
 * Holds the one appearance record shared by bar button items, built on first use.
 */
#include "UIKit/Controls/UIBarButtonItem.h"

namespace UIKit {

UIBarButtonItem::Appearance& UIBarButtonItem::appearance() {
    static Appearance shared;
    return shared;
}

} // namespace UIKit
