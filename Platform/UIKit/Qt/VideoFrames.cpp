// Pictures and video frames: images copied into pixel buffers, frames shown as images without a
// copy, and layer trees painted into frames in place.

#include "UIKit/Animation/CALayerAnimationTool.h"
#include "UIKit/Drawing/CVPixelBufferImage.h"
#include "UIKit/Qt/QtBridge.h"
#include "UIKit/Views/CARenderer.h"

#include <cstring>

namespace UIKit {

std::shared_ptr<AVFoundation::CVPixelBuffer> pixelBufferFromImage(const UIImage& image) {
    if (image.isNull())
        return nullptr;
    const QImage pixels = image.bitmap()->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto buffer = AVFoundation::CVPixelBuffer::create(pixels.width(), pixels.height());
    if (!buffer)
        return nullptr;
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(buffer->baseAddress() + size_t(y) * size_t(buffer->bytesPerRow()),
                    pixels.constScanLine(y), size_t(buffer->bytesPerRow()));
    return buffer;
}

UIImage imageFromVideoFrame(std::shared_ptr<const AVFoundation::CVPixelBuffer> buffer, CGFloat scale) {
    if (!buffer)
        return {};
    // The image keeps the buffer alive. A frame is opaque BGRA, which Qt's RGB32 is in memory:
    // drawn 1:1 it is copied, not blended.
    auto* owner = new std::shared_ptr<const AVFoundation::CVPixelBuffer>(buffer);
    QImage pixels(
        buffer->baseAddress(), buffer->width(), buffer->height(), buffer->bytesPerRow(), QImage::Format_RGB32,
        [](void* info) { delete static_cast<std::shared_ptr<const AVFoundation::CVPixelBuffer>*>(info); },
        owner);
    auto bitmap = std::make_shared<UIImage::Bitmap>();
    bitmap->image = std::move(pixels);
    bitmap->image.setDevicePixelRatio(scale);
    return UIImage::fromBitmap(std::move(bitmap), scale);
}

void CALayerAnimationTool::render(double videoTime, const AVFoundation::CVPixelBuffer& videoFrame,
                                  AVFoundation::CVPixelBuffer& output) {
    // Both buffers are premultiplied BGRA, which is Qt's ARGB32 premultiplied in memory.
    const QImage frame(videoFrame.baseAddress(), videoFrame.width(), videoFrame.height(),
                       videoFrame.bytesPerRow(), QImage::Format_ARGB32_Premultiplied);
    QImage target(output.baseAddress(), output.width(), output.height(), output.bytesPerRow(),
                  QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    QtBridge::prepareDevice(target);

    // The video layer shows the frame for this drawing only; the image shares the frame's pixels.
    const UIImage previous = videoLayer_->contents();
    videoLayer_->setContents(QtBridge::imageFromQImage(frame, 1));
    {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        CGContext context(std::make_unique<CGContext::Backend>(painter));
        renderLayerTree(context, *parentLayer_, videoTime);
    }
    videoLayer_->setContents(previous);
}

} // namespace UIKit
