/*
 * Moves the drawing origin down before the base class draws, inside a saved state so the shift
 * ends with the call.
 */
#include "OVBasePackage/UI/LCTextLayer.h"

#include "UIKit/Drawing/CGContext.h"

namespace OVBasePackage {

void LCTextLayer::drawInContext(UIKit::CGContext& context) {
    const UIKit::CGFloat fontSize = font.pointSize();
    context.saveGState();
    // Bounds 40 high with a 20 pt font give 10 - 2 = 8.
    context.translateBy(0, (bounds().size.height - fontSize) * 0.5 - fontSize / 10);
    CATextLayer::drawInContext(context);
    context.restoreGState();
}

} // namespace OVBasePackage
