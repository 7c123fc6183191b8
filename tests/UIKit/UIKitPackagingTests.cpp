#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path desktopEntry =
    std::filesystem::path(VELMORA_SOURCE_DIR) / "packaging" / "velmora-pro.desktop";

TEST(DesktopEntry, ValidatesAndRegistersTheSchemesAndAudioTypes) {
    const auto result =
        TestSupport::runCommand("desktop-file-validate " + TestSupport::shellQuoted(desktopEntry) + " 2>&1");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
    std::stringstream text;
    text << std::ifstream(desktopEntry).rdbuf();
    for (const char* type : {"x-scheme-handler/velmorapro;", "x-scheme-handler/velmora-pro.audioshare;",
                             "audio/wav;", "audio/mpeg;", "audio/x-m4a;", "Exec=velmora-pro %U"})
        EXPECT_NE(text.str().find(type), std::string::npos) << type;
}

} // namespace
