#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The command line's arguments as files and URLs to open: up to "--" as they are; "--" itself
// dropped, and every argument after it a file whatever it starts with, so made an absolute path
// against `workingFolder` (an unusable one stays as it is, to be refused).
std::vector<std::string> operands(const std::vector<std::string>& arguments,
                                  const std::filesystem::path& workingFolder);

} // namespace Desktop::LaunchArgument
