#pragma once

#include "Foundation/Date.h"
#include "Foundation/URL.h"
#include "UIKit/Views/Geometry.h"
#include "UIKit/Views/UIImageView.h"

#include <memory>
#include <optional>

namespace Photos {
class PHAsset;
}

namespace VelmoraPro {

// A video of the photo library, as a grid of videos lists it. Storage only.
struct VideoAsset {
    std::shared_ptr<Photos::PHAsset> localAsset;
    std::shared_ptr<UIKit::UIImageView> imgView;
    double duration = 0;
    double filesize = 0;
    std::optional<Foundation::Date> datetime;
    UIKit::CGSize size;
    std::optional<Foundation::URL> url;
};

} // namespace VelmoraPro
