#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Desktop::LaunchArgument {

// Longer than any path the kernel takes and any URL a desktop hands over; such an argument is
// not opened.
constexpr std::size_t maximumLength = 32 * 1024;

// What one command-line argument of the application is. `unusable`: empty, longer than
// maximumLength or holding a NUL byte.
enum class Kind { option, url, absolutePath, relativePath, unusable };
Kind kindOf(std::string_view argument);

// The argument as another process can take it: a relative path joined to `workingFolder`, every
// other kind unchanged.
std::string resolved(const std::string& argument, const std::filesystem::path& workingFolder);

} // namespace Desktop::LaunchArgument
