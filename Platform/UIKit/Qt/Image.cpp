#include "UIKit/Qt/JPEGEnd.h"
#include "UIKit/Qt/QtBridge.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>

#include <algorithm>
#include <map>
#include <mutex>

namespace UIKit {

namespace {
struct Registry {
    std::mutex mutex;
    std::map<std::string, UIImage> named;
    std::vector<std::filesystem::path> folders;
};
Registry& registry() {
    static Registry r;
    return r;
}
} // namespace

UIImage UIImage::fromBitmap(std::shared_ptr<const Bitmap> bitmap, CGFloat scale) {
    UIImage image;
    image.bitmap_ = std::move(bitmap);
    image.scale_ = scale > 0 ? scale : 1;
    return image;
}

UIImage UIImage::empty() {
    return fromBitmap(std::make_shared<Bitmap>(), 1);
}

namespace {

UIImageOrientation orientationOf(QImageIOHandler::Transformations transformation) {
    switch (transformation) {
    case QImageIOHandler::TransformationMirror:
        return UIImageOrientation::upMirrored;
    case QImageIOHandler::TransformationRotate180:
        return UIImageOrientation::down;
    case QImageIOHandler::TransformationFlip:
        return UIImageOrientation::downMirrored;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return UIImageOrientation::leftMirrored;
    case QImageIOHandler::TransformationRotate90:
        return UIImageOrientation::right;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return UIImageOrientation::rightMirrored;
    case QImageIOHandler::TransformationRotate270:
        return UIImageOrientation::left;
    default:
        return UIImageOrientation::up;
    }
}

// A JPEG of more pixels is decoded at a half, a quarter or an eighth of its size (the decoder's
// own reductions), the least that brings it within this: the image reader refuses to allocate
// much more at full size.
constexpr qint64 kLargestFullSizeJPEG = 4096 * 4096;

// A PNG or JPEG of `byteCount` bytes from `device`, its pixels as stored (a large JPEG's reduced
// by the decoder) and its orientation; no image for another format, a JPEG cut short, or a
// picture whose declared size is refused before decoding.
UIImage decodeBounded(QIODevice& device, qint64 byteCount, CGFloat scale) {
    // Checked before the reader has read anything, as it reads on from where the device stands.
    if (device.peek(2) == QByteArray("\xFF\xD8", 2) && !reachesJPEGEnd(device))
        return {};
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        return {};
    const QSize declared = reader.size();
    const qint64 pixels = declared.isValid() ? qint64(declared.width()) * declared.height() : 0;
    if (pixels <= 0 || pixels > UIImage::maximumDecodedPixels ||
        pixels > byteCount * UIImage::maximumPixelsPerByte)
        return {};
    QSize size = declared;
    if (format == "jpeg") {
        int reduction = 1;
        while (reduction < 8 && pixels / (qint64(reduction) * reduction) > kLargestFullSizeJPEG)
            reduction *= 2;
        size = QSize(std::max(1, declared.width() / reduction), std::max(1, declared.height() / reduction));
        if (reduction > 1)
            reader.setScaledSize(size);
    }
    QImage image = reader.read();
    if (image.isNull() || image.size() != size)
        return {};
    return QtBridge::imageFromQImage(std::move(image), scale)
        .withOrientation(orientationOf(reader.transformation()));
}

} // namespace

UIImage UIImage::contentsOfFile(const std::filesystem::path& path) {
    std::error_code ec;
    const auto length = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec))
        return {};
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const CGFloat scale = path.stem().string().ends_with("@2x")   ? 2
                          : path.stem().string().ends_with("@3x") ? 3
                                                                  : 1;
    return decodeBounded(file, qint64(length), scale);
}

UIImage UIImage::fromData(const std::vector<std::uint8_t>& bytes, CGFloat scale) {
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return decodeBounded(buffer, qint64(bytes.size()), scale);
}

std::optional<CGSize> UIImage::declaredPixelSize(const std::vector<std::uint8_t>& bytes) {
    QBuffer buffer;
    buffer.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<qsizetype>(bytes.size())));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    const QSize declared = reader.size();
    if ((format != "png" && format != "jpeg") || !declared.isValid())
        return std::nullopt;
    return CGSize{CGFloat(declared.width()), CGFloat(declared.height())};
}

UIImage UIImage::named(const std::string& name) {
    std::vector<std::filesystem::path> folders;
    {
        std::lock_guard lock(registry().mutex);
        if (auto it = registry().named.find(name); it != registry().named.end()) {
            return it->second;
        }
        folders = registry().folders;
    }
    for (const auto& folder : folders) {
        for (const char* suffix : {"@2x.png", ".png", "@2x.jpg", ".jpg", ".jpeg"}) {
            const auto candidate = folder / (name + suffix);
            if (std::filesystem::exists(candidate)) {
                if (auto image = contentsOfFile(candidate)) {
                    return image;
                }
            }
        }
    }
    return {};
}

void UIImage::registerNamed(const std::string& name, const UIImage& image) {
    std::lock_guard lock(registry().mutex);
    registry().named[name] = image;
}

void UIImage::addResourceFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(registry().mutex);
    registry().folders.push_back(folder);
}

int UIImage::pixelWidth() const {
    return bitmap_ ? bitmap_->image.width() : 0;
}
int UIImage::pixelHeight() const {
    return bitmap_ ? bitmap_->image.height() : 0;
}

CGSize UIImage::size() const {
    const CGSize stored{pixelWidth() / scale_, pixelHeight() / scale_};
    return QtBridge::isQuarterTurned(orientation_) ? CGSize{stored.height, stored.width} : stored;
}

UIImage UIImage::withOrientation(UIImageOrientation orientation) const {
    UIImage image = *this;
    image.orientation_ = orientation;
    return image;
}

UIColor UIImage::pixelColor(int x, int y) const {
    if (!bitmap_ || !bitmap_->image.valid(x, y)) {
        return UIColor::clearColor();
    }
    const QColor c = bitmap_->image.pixelColor(x, y);
    return {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
}

UIImage UIImage::resizableImage(UIEdgeInsets capInsets, UIImageResizingMode mode) const {
    UIImage image = *this;
    image.resizable_ = true;
    image.capInsets_ = capInsets;
    image.resizingMode_ = mode;
    return image;
}

UIImage UIImage::withRenderingMode(UIImageRenderingMode mode) const {
    UIImage image = *this;
    image.renderingMode_ = mode;
    return image;
}

UIImage UIImage::withTintColor(const UIColor& color) const {
    if (!bitmap_ || bitmap_->image.isNull()) {
        return *this;
    }
    QImage out(bitmap_->image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(QtBridge::color(color, UITraitCollection{}));
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, bitmap_->image);
    p.end();
    UIImage image = QtBridge::imageFromQImage(std::move(out), scale_);
    image.resizable_ = resizable_;
    image.capInsets_ = capInsets_;
    image.resizingMode_ = resizingMode_;
    image.renderingMode_ = UIImageRenderingMode::alwaysOriginal;
    image.orientation_ = orientation_;
    return image;
}

namespace {
std::vector<std::uint8_t> encode(const QImage& image, const char* format, int quality) {
    if (image.isNull()) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return {bytes.begin(), bytes.end()};
}

// The pixels in a layout Qt's PNG writer stores as they are. Given another one (a premultiplied
// drawing, as every rendered image is) the writer copies and converts it one row at a time; the
// whole image converted at once makes the same file without a copy per row.
QImage inPNGLayout(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_RGB888:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
        return image;
    default:
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
}
} // namespace

std::vector<std::uint8_t> UIImage::pngData() const {
    return bitmap_ ? encode(inPNGLayout(bitmap_->image), "PNG", -1) : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> UIImage::jpegData(double quality) const {
    return bitmap_ ? encode(bitmap_->image, "JPEG", static_cast<int>(std::clamp(quality, 0.0, 1.0) * 100))
                   : std::vector<std::uint8_t>{};
}

bool UIImage::writePNG(const std::filesystem::path& path) const {
    return bitmap_ && !bitmap_->image.isNull() &&
           inPNGLayout(bitmap_->image).save(QString::fromStdString(path.string()), "PNG");
}

} // namespace UIKit
