/*
 * Sorts command-line arguments by their spelling alone, without looking at the disk, and joins
 * relative ones to a working folder; resolved and operands both rest on kindOf.
 */
#include "Desktop/LaunchArgument.h"

namespace Desktop::LaunchArgument {

Kind kindOf(std::string_view argument) {
    if (argument.empty() || argument.size() > maximumLength || argument.find('\0') != std::string_view::npos)
        return Kind::unusable;
    if (argument.front() == '-')
        return Kind::option;
    if (argument.front() == '/')
        return Kind::absolutePath;
    if (argument.find("://") != std::string_view::npos || argument.starts_with("file:"))
        return Kind::url;
    return Kind::relativePath;
}

std::string resolved(const std::string& argument, const std::filesystem::path& workingFolder) {
    if (kindOf(argument) != Kind::relativePath)
        return argument;
    return (workingFolder / argument).string();
}

std::vector<std::string> operands(const std::vector<std::string>& arguments,
                                  const std::filesystem::path& workingFolder) {
    std::vector<std::string> out;
    bool filesOnly = false;
    // With /home as the folder, "a.txt", "--", "-b.txt" gives "a.txt" and "/home/-b.txt"; a second
    // "--" is a file name, since filesOnly is already set.
    for (const auto& argument : arguments) {
        if (!filesOnly && argument == "--") {
            filesOnly = true;
        } else if (filesOnly && kindOf(argument) != Kind::unusable && argument.front() != '/') {
            out.push_back((workingFolder / argument).string());
        } else {
            out.push_back(argument);
        }
    }
    return out;
}

} // namespace Desktop::LaunchArgument
