#pragma once

#include "OVBasePackage/Presets/OVPresetStruct.h"

#include <functional>
#include <optional>
#include <string>

namespace UIKit {
class UIViewController;
}

namespace OVBasePackage {

// Presents the preset screens of the storyboard "OVUI" over `presenter`'s context, cross-dissolving
// in. The completion gets the chosen preset (or the entered name), or nothing when the user
// cancelled; it must dismiss the screen, which stays until then.
void ov_presentLoadPreset(UIKit::UIViewController& presenter,
                          std::function<void(OVPresetStruct::Ref)> completion);
void ov_presentSavePreset(UIKit::UIViewController& presenter,
                          std::function<void(std::optional<std::string>)> completion);

} // namespace OVBasePackage
