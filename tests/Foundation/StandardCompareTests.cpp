#include "Foundation/StandardCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Foundation::localizedStandardCompare;

namespace {

TEST(StandardCompare, NumbersCompareByValueAndLettersWithoutCase) {
    struct Case {
        const char* before;
        const char* after;
    };
    for (const auto& c : {Case{"Song 2", "Song 10"}, Case{"Song 9b", "Song 10a"}, Case{"apple", "Banana"},
                          Case{"Track 1 - Intro", "Track 1 - intro 2"}, Case{"Take 007", "Take 7"},
                          Case{"Take 007", "Take 8"}, Case{"a", "a1"}, Case{"", "a"},
                          Case{"File 99999999999999999999999", "File 100000000000000000000000"},
                          Case{"Mix", "mix"}, Case{"Song", "Song 1"}}) {
        EXPECT_LT(localizedStandardCompare(c.before, c.after), 0) << c.before << " / " << c.after;
        EXPECT_GT(localizedStandardCompare(c.after, c.before), 0) << c.after << " / " << c.before;
    }
    EXPECT_EQ(localizedStandardCompare("Song 10", "Song 10"), 0);

    std::vector<std::string> titles{"Song 10", "song 1", "Song 2", "Interlude", "Song 100", "Song 02b"};
    std::sort(titles.begin(), titles.end(),
              [](const std::string& a, const std::string& b) { return localizedStandardCompare(a, b) < 0; });
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Interlude", "song 1", "Song 2", "Song 02b", "Song 10", "Song 100"}));
}

} // namespace
