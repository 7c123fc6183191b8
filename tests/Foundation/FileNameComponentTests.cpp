#include "Foundation/FileNameComponent.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNameComponent, OutsideNamesBecomeOneVisibleComponentOrNothing) {
    struct Case {
        std::string name;
        std::string safe;
    };
    const std::string twoByteLetter = "é";
    for (const auto& c : std::vector<Case>{
             {"Song", "Song"},
             {"AC/DC: Live", "AC_DC: Live"},
             {"../../etc/passwd", ".._.._etc_passwd"},
             {"line\nbreak\ttab\x7f", "line_break_tab_"},
             {".", ""},
             {"..", ""},
             {"", ""},
             {"/", "_"},
             {std::string(300, 'a'), std::string(200, 'a')},
             // A cut that would split a letter keeps the letter out whole.
             {std::string(199, 'a') + twoByteLetter, std::string(199, 'a')},
             {std::string(198, 'a') + twoByteLetter + "b", std::string(198, 'a') + twoByteLetter},
         }) {
        EXPECT_EQ(Foundation::safeFileNameComponent(c.name), c.safe) << c.name;
    }
    EXPECT_EQ(Foundation::safeFileNameComponent("abcdef", 3), "abc");
}

} // namespace
