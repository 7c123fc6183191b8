#pragma once

#include "UIKit/Drawing/UIColor.h"
#include "UIKit/Views/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {

enum class UIImageRenderingMode { automatic, alwaysOriginal, alwaysTemplate };
enum class UIImageResizingMode { tile, stretch };
// How an image's pixels are turned for display. A camera's EXIF orientations 1 to 8 are up,
// upMirrored, down, downMirrored, leftMirrored, right, rightMirrored and left.
enum class UIImageOrientation {
    up,
    down,
    left,
    right,
    upMirrored,
    downMirrored,
    leftMirrored,
    rightMirrored
};

// An immutable bitmap with a scale (pixels per point). A default-constructed image is "no image";
// `UIImage::empty()` is an image of size zero. Images are cheap to copy: copies share the pixels.
// An image keeps its pixels as they were stored and an orientation that says how they are turned
// for display; drawing honours it.
class UIImage {
public:
    struct Bitmap; // pixel storage, defined by the drawing backend

    // Decoding refuses pictures of more pixels than this, and pictures that declare more pixels
    // than their bytes could hold (a few bytes claiming a huge picture), before any pixel is decoded.
    static constexpr std::int64_t maximumDecodedPixels = 50'000'000;
    static constexpr std::int64_t maximumPixelsPerByte = 1024;

    UIImage() = default;
    static UIImage empty();
    // A PNG or JPEG file (judged by its content, other formats are not decoded), with the
    // orientation its EXIF data gives; no image when it cannot be read or is refused. A file name
    // with "@2x" gets scale 2.
    static UIImage contentsOfFile(const std::filesystem::path& path);
    static UIImage fromData(const std::vector<std::uint8_t>& bytes, CGFloat scale = 1);
    // The size in pixels a PNG or JPEG's header declares, read without decoding a pixel, so that a
    // refusal can say when size is the reason; nothing for bytes of another kind.
    static std::optional<CGSize> declaredPixelSize(const std::vector<std::uint8_t>& bytes);
    // An image by name: one registered in code, else a file "<name>.png"/"<name>@2x.png"/".jpg" in one
    // of the resource folders.
    static UIImage named(const std::string& name);
    static void registerNamed(const std::string& name, const UIImage& image);
    static void addResourceFolder(const std::filesystem::path& folder);

    bool isNull() const { return bitmap_ == nullptr; }
    explicit operator bool() const { return !isNull(); }

    // Points, as displayed: a quarter-turned orientation swaps the stored width and height.
    CGSize size() const;
    CGFloat scale() const { return scale_; }
    // The stored pixels, before the orientation turns them.
    int pixelWidth() const;
    int pixelHeight() const;
    UIImageOrientation imageOrientation() const { return orientation_; }
    // The same pixels, displayed as `orientation` says.
    UIImage withOrientation(UIImageOrientation orientation) const;
    // The stored pixel at (x, y), for tests and colour pickers.
    UIColor pixelColor(int x, int y) const;

    UIImage resizableImage(UIEdgeInsets capInsets,
                           UIImageResizingMode mode = UIImageResizingMode::tile) const;
    bool isResizable() const { return resizable_; }
    UIEdgeInsets capInsets() const { return capInsets_; }
    UIImageResizingMode resizingMode() const { return resizingMode_; }

    UIImage withRenderingMode(UIImageRenderingMode mode) const;
    UIImageRenderingMode renderingMode() const { return renderingMode_; }
    // Every pixel takes `color`, keeping its own coverage (alpha).
    UIImage withTintColor(const UIColor& color) const;

    std::vector<std::uint8_t> pngData() const;
    std::vector<std::uint8_t> jpegData(double quality) const;
    bool writePNG(const std::filesystem::path& path) const;

    const std::shared_ptr<const Bitmap>& bitmap() const { return bitmap_; }
    static UIImage fromBitmap(std::shared_ptr<const Bitmap> bitmap, CGFloat scale);
    bool operator==(const UIImage& o) const {
        return bitmap_ == o.bitmap_ && scale_ == o.scale_ && capInsets_ == o.capInsets_ &&
               resizable_ == o.resizable_ && renderingMode_ == o.renderingMode_ &&
               orientation_ == o.orientation_;
    }

private:
    std::shared_ptr<const Bitmap> bitmap_;
    CGFloat scale_ = 1;
    bool resizable_ = false;
    UIEdgeInsets capInsets_;
    UIImageResizingMode resizingMode_ = UIImageResizingMode::tile;
    UIImageRenderingMode renderingMode_ = UIImageRenderingMode::automatic;
    UIImageOrientation orientation_ = UIImageOrientation::up;
};

} // namespace UIKit
