#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "UIKit/Qt/QtBridge.h"
#include "UIKit/Views/UIScreen.h"

#include <cmath>

namespace UIKit {

UIGraphicsImageRenderer::UIGraphicsImageRenderer(CGSize size, CGFloat scale, bool opaque)
    : size_(size), scale_(scale > 0 ? scale : UIScreen::main().scale()), opaque_(opaque) {}

UIImage UIGraphicsImageRenderer::image(const std::function<void(CGContext&)>& actions) const {
    QtBridge::ensureApplication();
    const int w = std::max(0, static_cast<int>(std::ceil(size_.width * scale_ - 1e-9)));
    const int h = std::max(0, static_cast<int>(std::ceil(size_.height * scale_ - 1e-9)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque_ ? Qt::black : Qt::transparent);
    QtBridge::prepareDevice(image);
    image.setDevicePixelRatio(scale_);
    if (w > 0 && h > 0) {
        QPainter painter(&image);
        CGContext context(std::make_unique<CGContext::Backend>(painter));
        UIGraphicsContextScope scope(context);
        actions(context);
    }
    return QtBridge::imageFromQImage(std::move(image), scale_);
}

} // namespace UIKit
