// Any bytes given as a chosen picture decode to a PNG or JPEG of a bounded size, or to nothing,
// before any pixel is decoded from a size the bytes do not hold; what decodes is drawn as shown and
// redrawn upright at the size it is shown at.

#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "Velmora_Pro/ReelExport/UprightImage.h"

#include <cstdint>
#include <cstdlib>

// The decoders and the painter load their plug-ins once, before any input is timed; the decoders'
// complaints about damaged pictures stay out of the fuzzer's output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_LOGGING_RULES", "qt.gui.imageio*=false", 0);
    const UIKit::UIImage tiny =
        UIKit::UIGraphicsImageRenderer({2, 2}, 1).image([](UIKit::CGContext& context) {
            context.setFillColor(UIKit::UIColor::redColor());
            context.fill({0, 0, 1, 1});
        });
    for (const auto& bytes : {tiny.pngData(), tiny.jpegData(0.9)})
        VelmoraPro::uprightImage(
            UIKit::UIImage::fromData(bytes).withOrientation(UIKit::UIImageOrientation::left));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const UIKit::UIImage picture = UIKit::UIImage::fromData(bytes);
    if (picture.isNull())
        return 0;
    const std::int64_t pixels = std::int64_t(picture.pixelWidth()) * picture.pixelHeight();
    if (pixels <= 0 || pixels > UIKit::UIImage::maximumDecodedPixels ||
        pixels > std::int64_t(size) * UIKit::UIImage::maximumPixelsPerByte)
        std::abort();
    const UIKit::UIImage upright = VelmoraPro::uprightImage(picture);
    if (upright.imageOrientation() != UIKit::UIImageOrientation::up || upright.size() != picture.size())
        std::abort();
    UIKit::UIGraphicsImageRenderer({8, 8}, 1).image([&](UIKit::CGContext& context) {
        context.drawImage(picture, {0, 0, 8, 8});
    });
    return 0;
}
