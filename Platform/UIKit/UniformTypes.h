#pragma once

#include <filesystem>
#include <string>

namespace UIKit {

// Type identifiers ("public.audio", "public.movie", "public.image", "public.data" …) for files:
// by extension first, else by the desktop's shared-mime-info database.
bool fileConformsToType(const std::filesystem::path& file, const std::string& typeIdentifier);
// The most specific identifier known for the file ("public.data" when nothing better is known).
std::string typeIdentifierForFile(const std::filesystem::path& file);

} // namespace UIKit
