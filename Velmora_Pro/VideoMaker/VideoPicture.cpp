#include "Velmora_Pro/VideoMaker/VideoPicture.h"

#include "Foundation/Log.h"
#include "UIKit/UIGraphicsImageRenderer.h"

#include <algorithm>
#include <cmath>

namespace VelmoraPro {
namespace {
constexpr double kLongSide = 2048;

double evenSide(double side) {
    return std::max(2.0, 2 * std::round(side / 2));
}
} // namespace

UIKit::CGSize preparedVideoSize(double width, double height) {
    if (!(width > 0) || !(height > 0))
        return {};
    if (width > height)
        return {kLongSide, evenSide(kLongSide * height / width)};
    return {evenSide(kLongSide * width / height), kLongSide};
}

UIKit::UIImage prepareVideoPicture(const UIKit::UIImage& picture) {
    if (picture.isNull() || picture.pixelWidth() <= 0 || picture.pixelHeight() <= 0)
        return {};
    const double width = picture.pixelWidth(), height = picture.pixelHeight();
    Foundation::NSLog("Image aspect ratio: " + std::to_string(width / height));
    const UIKit::CGSize size = preparedVideoSize(width, height);
    Foundation::NSLog("New size: " + std::to_string(size.width) + " " + std::to_string(size.height));
    if (size.width == width && size.height == height && picture.scale() == 1)
        return picture;
    UIKit::UIGraphicsImageRenderer renderer(size, 1, true);
    return renderer.image([&](UIKit::CGContext& context) {
        context.drawImage(picture, {0, 0, size.width, size.height});
    });
}

} // namespace VelmoraPro
