/*
 * Turns a picture's orientation mark into real pixels. A transform is built from a turn and then a
 * mirror, and the stored pixels are drawn through it into a context of the displayed size.
 */
#include "Velmora_Pro/ReelExport/UprightImage.h"

#include "UIKit/Drawing/UIGraphicsImageRenderer.h"

#include <cmath>

namespace VelmoraPro {

using UIKit::CGAffineTransform;
using UIKit::UIImageOrientation;

UIKit::UIImage uprightImage(const UIKit::UIImage& image) {
    const UIImageOrientation orientation = image.imageOrientation();
    if (image.isNull() || orientation == UIImageOrientation::up)
        return image;
    const double width = image.size().width, height = image.size().height;
    const int contextWidth = int(width), contextHeight = int(height);
    if (contextWidth <= 0 || contextHeight <= 0)
        return image;

    // The context's y axis points down, so the quarter turns that bring a stored picture upright
    // go the other way round than in a context whose y axis points up.
    CGAffineTransform transform = CGAffineTransform::identity();
    // A turn about the origin would swing the picture out of the context, so the origin is moved
    // first. For right, the stored point (x, y) lands on (width - y, x): the stored top left
    // corner becomes the displayed top right one.
    switch (orientation) {
    case UIImageOrientation::down:
    case UIImageOrientation::downMirrored:
        transform = transform.translatedBy(width, height).rotatedBy(M_PI);
        break;
    case UIImageOrientation::left:
    case UIImageOrientation::leftMirrored:
        transform = transform.translatedBy(0, height).rotatedBy(-M_PI / 2);
        break;
    case UIImageOrientation::right:
    case UIImageOrientation::rightMirrored:
        transform = transform.translatedBy(width, 0).rotatedBy(M_PI / 2);
        break;
    default:
        break;
    }
    // Added after the turn, the mirror acts on the stored pixels before it. It therefore needs the
    // stored width, which for a quarter turn is the displayed height.
    switch (orientation) {
    case UIImageOrientation::upMirrored:
    case UIImageOrientation::downMirrored:
        transform = transform.translatedBy(width, 0).scaledBy(-1, 1);
        break;
    case UIImageOrientation::leftMirrored:
    case UIImageOrientation::rightMirrored:
        transform = transform.translatedBy(height, 0).scaledBy(-1, 1);
        break;
    default:
        break;
    }

    const bool quarterTurned =
        orientation == UIImageOrientation::left || orientation == UIImageOrientation::leftMirrored ||
        orientation == UIImageOrientation::right || orientation == UIImageOrientation::rightMirrored;
    // The stored pixels, drawn as they are into the turned context.
    const UIKit::UIImage stored = image.withOrientation(UIImageOrientation::up);
    // The rectangle is in the stored picture's axes, as the transform applies to it too: a
    // quarter-turned picture displayed at 300 by 400 is drawn into 400 by 300.
    const UIKit::CGRect into =
        quarterTurned ? UIKit::CGRect{0, 0, height, width} : UIKit::CGRect{0, 0, width, height};
    const UIKit::UIImage upright =
        UIKit::UIGraphicsImageRenderer({double(contextWidth), double(contextHeight)}, image.scale(), false)
            .image([&](UIKit::CGContext& context) {
                context.concatenate(transform);
                context.drawImage(stored, into);
            });
    return upright.isNull() ? image : upright;
}

} // namespace VelmoraPro
