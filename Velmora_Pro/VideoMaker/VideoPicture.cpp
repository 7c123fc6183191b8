/*
 * Works out the size of a video's picture and redraws the picture to it. prepareVideoPicture takes
 * the pixel size, gets the target from preparedVideoSize and draws only when the picture does not
 * already fit. whyNotAVideoPicture is a separate check on the proportions that prepareVideoPicture
 * does not make, so a caller has to ask it beforehand.
 */
#include "Velmora_Pro/VideoMaker/VideoPicture.h"

#include "Foundation/Log.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"

#include <algorithm>
#include <cmath>

namespace VelmoraPro {
namespace {
constexpr double kLongSide = 2048;

constexpr double kRequiredAspectRatio = 16.0 / 9.0;

// Rounds to the nearest even number, at least 2: 682.67 gives 2 × round(341.33) = 682.
double evenSide(double side) {
    return std::max(2.0, 2 * std::round(side / 2));
}

// The 16:9 frame around a picture of `width` × `height` points: one side enlarged until the
// frame has the required aspect, logged step by step. The frame encloses the picture, so the cut
// to it (clipped to the bitmap) keeps the whole picture.
void logSixteenByNineFrame(double width, double height) {
    using Foundation::NSLog;
    const double aspect = width / height, required = kRequiredAspectRatio;
    NSLog("Image aspect ratio: " + std::to_string(aspect));
    NSLog("Required aspect ratio: " + std::to_string(required));
    double newWidth = width, newHeight = height;
    // Only logs; the prepared size does not depend on it. A 1600 × 1200 picture gives 2133.33 ×
    // 1200. A square one takes the portrait branch.
    if (aspect > 1) {
        NSLog("Landscape mode");
        if (required > aspect)
            newWidth = height * required;
        else if (required < aspect)
            newHeight = width / required;
    } else {
        NSLog("Portrait mode");
        NSLog("Portait Image aspect ratio: " + std::to_string(1 / aspect));
        NSLog("Portrait Required aspect ratio: " + std::to_string(1 / required));
        if (1 / required > 1 / aspect) {
            NSLog("Portrait resize height");
            newHeight = width / required;
        } else if (1 / required < 1 / aspect) {
            NSLog("Portrait resize width");
            newWidth = height * required;
        }
    }
    NSLog("New size: " + std::to_string(newWidth) + " " + std::to_string(newHeight));
}

} // namespace

UIKit::CGSize preparedVideoSize(double width, double height) {
    // Written as a negation so that NaN is turned away together with zero and negative sides.
    if (!(width > 0) || !(height > 0))
        return {};
    if (width > height)
        return {kLongSide, evenSide(kLongSide * height / width)};
    // A 1000 × 3000 picture becomes 682 × 2048. Squares come here too and give 2048 × 2048;
    // smaller pictures are enlarged.
    return {evenSide(kLongSide * width / height), kLongSide};
}

std::optional<std::string> whyNotAVideoPicture(double width, double height) {
    if (!(width > 0) || !(height > 0))
        return "The picture has no size.";
    // The limit itself is allowed: 12800 × 100 passes, 12801 × 100 does not.
    if (std::max(width, height) <= kMostUnevenVideoSides * std::min(width, height))
        return std::nullopt;
    return "The picture is " + std::to_string(long(width)) + " \u00D7 " + std::to_string(long(height)) +
           " pixels: a video shows a picture whose long side is at most " +
           std::to_string(int(kMostUnevenVideoSides)) + " times its short side.";
}

UIKit::UIImage prepareVideoPicture(const UIKit::UIImage& picture) {
    if (picture.isNull() || picture.pixelWidth() <= 0 || picture.pixelHeight() <= 0)
        return {};
    const double width = picture.pixelWidth(), height = picture.pixelHeight();
    logSixteenByNineFrame(picture.size().width, picture.size().height);
    const UIKit::CGSize size = preparedVideoSize(width, height);
    Foundation::NSLog("New size: " + std::to_string(size.width) + " " + std::to_string(size.height));
    // The scale must be 1 as well, because generateVideo takes the picture's size in points as the
    // video's pixel size.
    if (size.width == width && size.height == height && picture.scale() == 1)
        return picture;
    UIKit::UIGraphicsImageRenderer renderer(size, 1, true);
    return renderer.image([&](UIKit::CGContext& context) {
        // Fills the whole target, so rounding to an even side stretches the picture very slightly
        // instead of leaving an edge.
        context.drawImage(picture, {0, 0, size.width, size.height});
    });
}

} // namespace VelmoraPro
