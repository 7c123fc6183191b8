/*
 * Places a file in a folder by trying numbered names in turn until a copy or move succeeds. Both
 * public functions pass their FileManager method to one shared loop, which takes EEXIST from that
 * method as the signal to go on to the next name.
 */
#include "Foundation/FreeFileName.h"

#include "Foundation/FileManager.h"

#include <cerrno>
#include <filesystem>

namespace Foundation {

namespace {

// Free names tried after the one asked for; beyond them the folder is taken to be unusable.
constexpr int variantsTried = 9999;

std::string variant(const std::string& name, int number) {
    if (number == 1)
        return name;
    // The number goes before the last extension only: "a.tar.gz" with 2 becomes "a.tar (2).gz".
    const std::filesystem::path path(name);
    return path.stem().string() + " (" + std::to_string(number) + ")" + path.extension().string();
}

using Placing = bool (FileManager::*)(const URL&, const URL&, Error*) const;

std::optional<URL> placeUnderFreeName(Placing place, const URL& file, const URL& folder,
                                      const std::string& name, Error* error) {
    const auto& files = FileManager::defaultManager();
    Error problem;
    for (int number = 1; number <= variantsTried; ++number) {
        const auto destination = folder.appendingPathComponent(variant(name, number));
        if ((files.*place)(file, destination, &problem))
            return destination;
        // A failure other than a taken name ends the search at once, and its error is the one
        // reported; after the last variant that is EEXIST.
        if (problem.code != EEXIST)
            break;
    }
    if (error)
        *error = problem;
    return std::nullopt;
}

} // namespace

std::optional<URL> copyUnderFreeName(const URL& file, const URL& folder, const std::string& name,
                                     Error* error) {
    return placeUnderFreeName(&FileManager::copyItem, file, folder, name, error);
}

std::optional<URL> moveUnderFreeName(const URL& file, const URL& folder, const std::string& name,
                                     Error* error) {
    return placeUnderFreeName(&FileManager::moveItem, file, folder, name, error);
}

} // namespace Foundation
