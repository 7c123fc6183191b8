/*
 * Names a saved file by its last two path parts, file first.
 */
#include "OVBasePackage/UI/Overlays/SavedFileText.h"

namespace OVBasePackage {

std::string savedFileText(const Foundation::URL& file) {
    return file.lastPathComponent() + " in " + file.deletingLastPathComponent().lastPathComponent();
}

} // namespace OVBasePackage
