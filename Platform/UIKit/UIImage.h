#pragma once

#include "UIKit/Geometry.h"
#include "UIKit/UIColor.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace UIKit {

enum class UIImageRenderingMode { automatic, alwaysOriginal, alwaysTemplate };
enum class UIImageResizingMode { tile, stretch };

// An immutable bitmap with a scale (pixels per point). A default-constructed image is "no image";
// `UIImage::empty()` is an image of size zero. Images are cheap to copy: copies share the pixels.
class UIImage {
public:
    struct Bitmap; // pixel storage, defined by the drawing backend

    UIImage() = default;
    static UIImage empty();
    // A PNG or JPEG file; no image when it cannot be read. A file name with "@2x" gets scale 2.
    static UIImage contentsOfFile(const std::filesystem::path& path);
    static UIImage fromData(const std::vector<std::uint8_t>& bytes, CGFloat scale = 1);
    // An image by name: one registered in code, else a file "<name>.png"/"<name>@2x.png"/".jpg" in one
    // of the resource folders.
    static UIImage named(const std::string& name);
    static void registerNamed(const std::string& name, const UIImage& image);
    static void addResourceFolder(const std::filesystem::path& folder);

    bool isNull() const { return bitmap_ == nullptr; }
    explicit operator bool() const { return !isNull(); }

    CGSize size() const; // points
    CGFloat scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    // The pixel at (x, y) in pixel coordinates, for tests and colour pickers.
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
               resizable_ == o.resizable_ && renderingMode_ == o.renderingMode_;
    }

private:
    std::shared_ptr<const Bitmap> bitmap_;
    CGFloat scale_ = 1;
    bool resizable_ = false;
    UIEdgeInsets capInsets_;
    UIImageResizingMode resizingMode_ = UIImageResizingMode::tile;
    UIImageRenderingMode renderingMode_ = UIImageRenderingMode::automatic;
};

} // namespace UIKit
