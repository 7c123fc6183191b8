#pragma once

#include "Foundation/URL.h"
#include "UIKit/UIViewController.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace OVBasePackage {

// Sibling applications the import screen can take audio from.
enum class OVImportApp { tavik, tavikmultitrack, velmora };

// Lets the user pick an audio file and answers, on the main thread, with a private copy of it in
// the import cache (and its name), or with nothing when the user cancelled or the copy failed.
// The presented screen stays up: the caller dismisses it.
void presentImportAudio(
    UIKit::UIViewController& presenter, bool shouldConvertAllToM4A,
    const std::vector<OVImportApp>& appsToShow,
    std::function<void(std::optional<Foundation::URL>, std::optional<std::string>)> completion);

} // namespace OVBasePackage
