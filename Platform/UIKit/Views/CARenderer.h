#pragma once

#include "UIKit/Drawing/CGContext.h"
#include "UIKit/Views/CALayer.h"

namespace UIKit {

// Draws `layer` and everything below it as it is presented at `time`, in the layer's own bounds
// coordinates (its position and transform are ignored: it is the root of the drawing), leaving
// out `omitted` and what lies below it.
void renderLayerTree(CGContext& context, CALayer& layer, double time, const CALayer* omitted = nullptr);
// The same at full opacity, whatever the layer's own.
void renderOpaqueLayerTree(CGContext& context, CALayer& layer, double time);

// Where content of `contentSize` lands in `bounds` under `gravity`.
CGRect gravityRect(CALayerContentsGravity gravity, CGSize contentSize, const CGRect& bounds);

} // namespace UIKit
