/*
 * Checks the packaged desktop entry: that the external validator accepts it, that it lists the
 * audio types, and that the URL schemes it registers are the expected one and are mentioned in the
 * README.
 */
#include "support/BuildPaths.h"
#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path desktopEntry = TestSupport::sourceFolder() / "packaging" / "velmora-pro.desktop";

// A file that cannot be opened gives an empty string, so the searches in the test then fail
// instead of throwing.
std::string wholeFile(const std::filesystem::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// The URL schemes the entry registers, in its order.
std::vector<std::string> registeredSchemes(const std::string& entry) {
    std::vector<std::string> schemes;
    const std::string prefix = "x-scheme-handler/";
    for (auto at = entry.find(prefix); at != std::string::npos; at = entry.find(prefix, at)) {
        // Steps over the prefix, which also lets the search move on.
        // "x-scheme-handler/velmorapro;" yields "velmorapro"; with no semicolon or newline after
        // it, substr stops at the end of the text.
        at += prefix.size();
        schemes.push_back(entry.substr(at, entry.find_first_of(";\n", at) - at));
    }
    return schemes;
}

TEST(DesktopEntry, ValidatesAndRegistersTheAudioTypesAndOnlyTheSchemeThatTakesHandOffs) {
    // Error output is merged in, so a mere warning fails the check for empty output.
    const auto result =
        TestSupport::runCommand("desktop-file-validate " + TestSupport::shellQuoted(desktopEntry) + " 2>&1");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
    const auto entry = wholeFile(desktopEntry);
    for (const char* type : {"audio/wav;", "audio/mpeg;", "audio/x-m4a;", "Exec=velmora-pro %U"})
        EXPECT_NE(entry.find(type), std::string::npos) << type;
    // The sibling applications' hand-off is the one road in by a URL; the README says what it does.
    EXPECT_EQ(registeredSchemes(entry), std::vector<std::string>{"velmorapro"});
    const auto readme = wholeFile(TestSupport::sourceFolder() / "README.md");
    for (const auto& scheme : registeredSchemes(entry))
        EXPECT_NE(readme.find("`" + scheme + "://"), std::string::npos) << scheme;
}

} // namespace
