#pragma once

#include <cstdio>
#include <optional>

namespace VelmoraPro {

// `--help` (or `-h`) prints the usage and `--version` the product's name and version to `out`,
// before anything of the application starts, so neither needs a display. The exit code once one
// of them was answered (0), else nothing and the application starts.
std::optional<int> answerInformationOptions(int argc, char** argv, std::FILE* out);

} // namespace VelmoraPro
