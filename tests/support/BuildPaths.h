#pragma once
// The folders of this checkout and of its build, and the programs the build makes for the tests.
// CMake writes their definitions into the build folder (support/BuildPaths.cpp.in), so no path reaches
// a compile command line and a clone of the same sources in another folder reuses every object the
// compiler cache holds but that one.

#include <filesystem>
#include <string_view>

namespace TestSupport {

// The checkout's root folder.
std::filesystem::path sourceFolder();
// The build's root folder.
std::filesystem::path buildFolder();
// The locales the build compiled for ScopedLocale.
std::filesystem::path testLocalesFolder();
// The folder of the LV2 bundles the build made.
std::filesystem::path pluginBundlesFolder();
// The program the build links for the CMake target `target`, one of those velmora_test_programs names;
// throws std::out_of_range, naming the target, for any other.
std::filesystem::path builtProgram(std::string_view target);

} // namespace TestSupport
