#pragma once

#include "Foundation/Bundle.h"

#include <filesystem>

namespace VelmoraExtension {

// The plug-in's own bundle (its LV2 bundle folder): the screen's nibs and pictures. The host names
// the folder when it opens the screen; the first folder named stays for the life of the process.
const Foundation::Bundle& extensionBundle();
void useExtensionBundle(const std::filesystem::path& folder);

} // namespace VelmoraExtension
