/*
 * Draws a layer tree into a context as it looks at one moment, reading presented values so that
 * running animations show. Both entry points go through renderRoot, which places the root, and
 * renderContent, which calls itself for the sublayers. Transform, clip and alpha travel down in
 * the context's state, so each save has to be matched by a restore before the next sibling is
 * drawn.
 */
#include "UIKit/Views/CARenderer.h"

#include <algorithm>

namespace UIKit {

CGRect gravityRect(CALayerContentsGravity gravity, CGSize content, const CGRect& b) {
    using G = CALayerContentsGravity;
    const CGFloat w = content.width, h = content.height;
    if (w <= 0 || h <= 0) {
        return b;
    }
    switch (gravity) {
    case G::resize:
        return b;
    case G::resizeAspect:
    case G::resizeAspectFill: {
        const CGFloat sx = b.size.width / w, sy = b.size.height / h;
        // Content of 200 by 100 in bounds of 100 by 100 gives factors 0.5 and 1: resizeAspect
        // takes 0.5 and fits at (0, 25, 100, 50), resizeAspectFill takes 1 and overhangs at (-50,
        // 0, 200, 100).
        const CGFloat s = gravity == G::resizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        return {b.midX() - w * s / 2, b.midY() - h * s / 2, w * s, h * s};
    }
    case G::center:
        return {b.midX() - w / 2, b.midY() - h / 2, w, h};
    case G::top:
        return {b.midX() - w / 2, b.minY(), w, h};
    case G::bottom:
        return {b.midX() - w / 2, b.maxY() - h, w, h};
    case G::left:
        return {b.minX(), b.midY() - h / 2, w, h};
    case G::right:
        return {b.maxX() - w, b.midY() - h / 2, w, h};
    case G::topLeft:
        return {b.minX(), b.minY(), w, h};
    case G::topRight:
        return {b.maxX() - w, b.minY(), w, h};
    case G::bottomLeft:
        return {b.minX(), b.maxY() - h, w, h};
    case G::bottomRight:
        return {b.maxX() - w, b.maxY() - h, w, h};
    }
    return b;
}

namespace {

CGPath boundsOutline(const CGRect& bounds, double radius) {
    CGPath path;
    path.addRoundedRect(bounds, radius);
    return path;
}

void renderContent(CGContext& context, CALayer& layer, double time, const CALayer* omitted) {
    const CGRect bounds = layer.presented<CGRect>("bounds", time);
    const double radius = layer.presented<double>("cornerRadius", time);
    const UIColor background = layer.presented<UIColor>("backgroundColor", time);
    if (background.isDynamic() || background.alpha() > 0) {
        context.setFillColor(background);
        if (radius > 0) {
            context.addPath(boundsOutline(bounds, radius));
            context.fillPath();
        } else {
            context.fill(bounds);
        }
    }
    // The clip for contents, own drawing and sublayers ends with the restore before the border, so
    // this layer's own clip does not cut its border.
    context.saveGState();
    if (layer.masksToBounds()) {
        context.clip(boundsOutline(bounds, radius));
    }
    if (!layer.contents().isNull()) {
        context.drawImage(layer.contents(),
                          gravityRect(layer.contentsGravity(), layer.contents().size(), bounds));
    }
    if (layer.delegate()) {
        context.saveGState();
        layer.delegate()->drawLayer(layer, context);
        context.restoreGState();
    }
    context.saveGState();
    layer.drawInContext(context);
    context.restoreGState();

    // Sorting a copy leaves the layer's own list alone; the stable sort keeps list order among
    // equal z positions.
    std::vector<CALayer*> ordered;
    for (const auto& sub : layer.sublayers())
        ordered.push_back(sub.get());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const CALayer* a, const CALayer* b) { return a->zPosition() < b->zPosition(); });
    for (CALayer* sub : ordered) {
        if (sub->isHidden() || sub == omitted) {
            continue;
        }
        const double opacity = sub->presented<double>("opacity", time);
        if (opacity <= 0) {
            continue;
        }
        const CGRect subBounds = sub->presented<CGRect>("bounds", time);
        const CGPoint position = sub->presented<CGPoint>("position", time);
        const CGPoint anchor = sub->anchorPoint();
        context.saveGState();
        // The steps of transformToSuperlayer in reverse order, since each call here acts on the
        // coordinates of what is drawn later, with presented values in place of the model's.
        context.translateBy(position.x, position.y);
        context.concatenate(sub->presented<CGAffineTransform>("transform", time));
        context.translateBy(-(subBounds.origin.x + anchor.x * subBounds.size.width),
                            -(subBounds.origin.y + anchor.y * subBounds.size.height));
        // A layer wholly outside what is being redrawn is left out (with a margin for strokes
        // and text that reach past its box).
        if (context.mayDraw(
                sub->subtreeBounds().insetBy(-CALayer::drawingOverhang, -CALayer::drawingOverhang))) {
            // Opacity multiplies down the tree: 0.5 inside 0.5 draws at 0.25.
            context.setAlpha(context.alpha() * opacity);
            renderContent(context, *sub, time, omitted);
        }
        context.restoreGState();
    }
    context.restoreGState();

    const double borderWidth = layer.presented<double>("borderWidth", time);
    if (borderWidth > 0) {
        context.setStrokeColor(layer.presented<UIColor>("borderColor", time));
        context.setLineWidth(borderWidth);
        // A stroke lies half on each side of its path. Width 4 on bounds of 100 by 50 strokes a
        // path of 96 by 46, whose outer edge meets the bounds; a radius of 10 becomes 8, and one
        // below 2 becomes 0.
        const CGRect inset = bounds.insetBy(borderWidth / 2, borderWidth / 2);
        context.addPath(boundsOutline(inset, std::max(0.0, radius - borderWidth / 2)));
        context.strokePath();
    }
}

} // namespace

namespace {

// The root's own position and transform are not applied: its bounds origin lands at the context's
// current origin, and the caller decides where that is.
void renderRoot(CGContext& context, CALayer& layer, double time, double opacity, const CALayer* omitted) {
    if (layer.isHidden() || &layer == omitted) {
        return;
    }
    const CGRect bounds = layer.presented<CGRect>("bounds", time);
    context.saveGState();
    context.translateBy(-bounds.origin.x, -bounds.origin.y);
    context.setAlpha(context.alpha() * opacity);
    renderContent(context, layer, time, omitted);
    context.restoreGState();
}

} // namespace

void renderLayerTree(CGContext& context, CALayer& layer, double time, const CALayer* omitted) {
    renderRoot(context, layer, time, layer.presented<double>("opacity", time), omitted);
}

// Leaves out only the root's opacity, so the result can be laid down later at each frame's
// opacity; sublayers still use theirs.
void renderOpaqueLayerTree(CGContext& context, CALayer& layer, double time) {
    renderRoot(context, layer, time, 1.0, nullptr);
}

} // namespace UIKit
