#pragma once

#include <cstdio>
#include <optional>

namespace VelmoraPro {

// `--help` (or `-h`) prints the usage and `--version` the product's name and version to `out`,
// before anything of the application starts, so neither needs a display; an option it does not
// know is refused on `errors`. Options end at "--": every argument after it is a file. The exit
// code once one of them was answered (0, or 2 for an unknown option), else nothing and the
// application starts.
std::optional<int> answerInformationOptions(int argc, char** argv, std::FILE* out, std::FILE* errors);

} // namespace VelmoraPro
