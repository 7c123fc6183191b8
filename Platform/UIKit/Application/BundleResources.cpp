/*
 * Gives access to the shared package's bundle and finds images by name, trying a bundle's files in
 * order of preference before the images known by name alone.
 */
#include "UIKit/Application/BundleResources.h"

namespace UIKit {

Foundation::Bundle& sharedPackageBundle() {
    return Foundation::Bundle::named("OVBasePackage_OVBasePackage.bundle");
}

UIImage imageNamed(const std::string& name, const Foundation::Bundle& bundle) {
    for (const char* type : {"@2x.png", ".png", ".jpg"}) {
        const std::string suffix = type;
        const auto dot = suffix.rfind('.');
        if (auto path = bundle.pathForResource(name + suffix.substr(0, dot), suffix.substr(dot + 1))) {
            auto image = UIImage::contentsOfFile(*path);
            // A file that gives no picture is passed over for the next type.
            if (!image.isNull())
                return image;
        }
    }
    return UIImage::named(name);
}

} // namespace UIKit
