/*
 * Lays a view out, then draws its layer tree offscreen with the view's own traits and the present
 * clock time; the PNG variant adds only the file handling.
 */
#include "UIKit/Drawing/RenderToPNG.h"

#include "Foundation/Clock.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "UIKit/Views/CARenderer.h"
#include "UIKit/Views/UIView.h"

namespace UIKit {

UIImage renderViewToImage(UIView& view, CGFloat scale) {
    view.layoutIfNeeded();
    UIGraphicsImageRenderer renderer(view.bounds().size, scale);
    return renderer.image([&](CGContext& context) {
        context.setTraits(view.traitCollection());
        renderLayerTree(context, view.layer(), Foundation::Clock::currentTime());
    });
}

bool renderToPNG(UIView& view, const std::filesystem::path& path, CGFloat scale) {
    if (path.has_parent_path()) {
        std::error_code error;
        // The error code keeps a failure here from throwing; the result rests on the write alone.
        std::filesystem::create_directories(path.parent_path(), error);
    }
    return renderViewToImage(view, scale).writePNG(path);
}

} // namespace UIKit
