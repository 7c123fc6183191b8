#pragma once

#include <string>

namespace VelmoraExtension {

// A float as its shortest exact text, with ".0" for whole numbers: 0.8f is "0.8", 5 is "5.0".
std::string valueText(float value);

} // namespace VelmoraExtension
