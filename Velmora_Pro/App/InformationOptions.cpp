#include "Velmora_Pro/App/InformationOptions.h"

#include "Desktop/LaunchArgument.h"
#include "Foundation/Bundle.h"
#include "Foundation/ProductIdentity.h"

#include <algorithm>

#include <string>
#include <string_view>

namespace VelmoraPro {

namespace {

std::string version() {
    const auto value = Foundation::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString");
    return value && value->is_string() ? value->get<std::string>() : "(version unknown)";
}

} // namespace

std::optional<int> answerInformationOptions(int argc, char** argv, std::FILE* out, std::FILE* errors) {
    const auto& identity = Foundation::ProductIdentity::current();
    bool help = false, showVersion = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            break;
        if (Desktop::LaunchArgument::kindOf(argument) != Desktop::LaunchArgument::Kind::option)
            continue;
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            showVersion = true;
        } else {
            std::fprintf(errors, "%s: \u201C%.*s\u201D is not an option %s knows (see %s --help)\n",
                         identity.identifier.c_str(), int(std::min<std::size_t>(argument.size(), 200)),
                         argument.data(), identity.identifier.c_str(), identity.identifier.c_str());
            return 2;
        }
    }
    if (help) {
        std::fprintf(out,
                     "Usage: %s [FILE|URL ...]\n"
                     "Opens each audio FILE or URL in %s, in the window of the one that runs already if "
                     "there is one.\n"
                     "\n"
                     "  -h, --help     print this help and exit\n"
                     "      --version  print the version and exit\n"
                     "      --         every argument after it is a FILE\n",
                     identity.identifier.c_str(), identity.name.c_str());
        return 0;
    }
    if (showVersion) {
        std::fprintf(out, "%s %s\n", identity.name.c_str(), version().c_str());
        return 0;
    }
    return std::nullopt;
}

} // namespace VelmoraPro
