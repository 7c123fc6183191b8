#include "Velmora_Pro/App/InformationOptions.h"

#include "Foundation/Bundle.h"
#include "Foundation/ProductIdentity.h"

#include <string>
#include <string_view>

namespace VelmoraPro {

namespace {

std::string version() {
    const auto value = Foundation::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString");
    return value && value->is_string() ? value->get<std::string>() : "(version unknown)";
}

} // namespace

std::optional<int> answerInformationOptions(int argc, char** argv, std::FILE* out) {
    bool help = false, showVersion = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        help = help || argument == "--help" || argument == "-h";
        showVersion = showVersion || argument == "--version";
    }
    const auto& identity = Foundation::ProductIdentity::current();
    if (help) {
        std::fprintf(out,
                     "Usage: %s [FILE|URL ...]\n"
                     "Opens each audio FILE or URL in %s, in the window of the one that runs already if "
                     "there is one.\n"
                     "\n"
                     "  -h, --help     print this help and exit\n"
                     "      --version  print the version and exit\n",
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
