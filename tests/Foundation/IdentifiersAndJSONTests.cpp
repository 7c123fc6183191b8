#include "Foundation/JSON.h"
#include "Foundation/UUID.h"

#include "support/LongestJSON.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace Foundation;

TEST(UUID, IsRandomUpperCaseVersion4) {
    const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
        const std::string text = UUID().uuidString();
        EXPECT_TRUE(std::regex_match(text, shape)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 500u);
}

TEST(UUID, ParsesEitherCase) {
    const auto parsed = UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    for (const char* bad :
         {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5G",
          "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0", "E621E1F-8C36C-495A-93FC-0C247A3E6E5F"}) {
        EXPECT_FALSE(UUID::fromString(bad)) << bad;
    }
}

TEST(JSONSerialization, PrettyPrintsAndRejectsBrokenText) {
    const JSON object = {{"name", "Velmora"}, {"values", {1, 2}}};
    EXPECT_EQ(JSONSerialization::string(object), R"({"name":"Velmora","values":[1,2]})");
    EXPECT_EQ(JSONSerialization::string(object, JSONSerialization::WritingOptions::prettyPrinted),
              "{\n  \"name\": \"Velmora\",\n  \"values\": [\n    1,\n    2\n  ]\n}\n");
    EXPECT_EQ(JSONSerialization::jsonObject(R"({"a": [true]})"), JSON({{"a", {true}}}));
    Error error;
    EXPECT_FALSE(JSONSerialization::jsonObject("{\"a\":", &error));
    EXPECT_FALSE(error.localizedDescription.empty());
    EXPECT_EQ(JSONSerialization::string(JSON("bad \xff byte")), "\"bad \xEF\xBF\xBD byte\"");
}

TEST(JSONSerialization, RefusesHostileTextWithAReasonAndNeverThrows) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const std::string tooLong = "\"" + std::string(JSONSerialization::maximumLength, 'a') + "\"";
    const std::vector<std::pair<std::string, std::string>> hostile = {
        {"number beyond a double", "1e400"},
        {"negative number beyond a double", R"({"gain": -1e400})"},
        {"number beyond a double deep inside", R"({"a": [1, {"b": 2e308}]})"},
        {"nesting without end", nested(100000)},
        {"nesting one level too deep", nested(JSONSerialization::maximumDepth + 1)},
        {"objects nested too deep",
         [] {
             std::string text;
             for (int i = 0; i <= JSONSerialization::maximumDepth; ++i)
                 text += "{\"a\":";
             return text + "1" + std::string(JSONSerialization::maximumDepth + 1, '}');
         }()},
        {"text too long", tooLong},
        {"stray bytes", "\xff\xfe{}"},
        {"nothing", ""},
    };
    for (const auto& [what, text] : hostile) {
        Error error;
        std::optional<JSON> parsed;
        EXPECT_NO_THROW(parsed = JSONSerialization::jsonObject(text, &error)) << what;
        EXPECT_FALSE(parsed) << what;
        EXPECT_FALSE(error.localizedDescription.empty()) << what;
    }
    EXPECT_TRUE(JSONSerialization::jsonObject(nested(JSONSerialization::maximumDepth)))
        << "the deepest accepted";
    EXPECT_EQ(JSONSerialization::jsonObject("1.7e308"), JSON(1.7e308));
}

TEST(JSONSerialization, ReadsEachEdgeOfTheGrammarAsTheLibraryDoes) {
    const std::vector<std::pair<std::string, JSON>> cases = {
        {"\xEF\xBB\xBF [1]", {1}},
        {" \t\r\n{}\n", JSON::object()},
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u00e9\u20AC\ud83c\udfb5")", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5"},
        {R"("a\u0000b")", std::string("a\0b", 3)},
        {"\"d\xC3\xA9j\xC3\xA0 \xEF\xBF\xBF \xF4\x8F\xBF\xBF \x7F\"",
         "d\xC3\xA9j\xC3\xA0 \xEF\xBF\xBF \xF4\x8F\xBF\xBF \x7F"},
        {R"({"a": 1, "b": {}, "a": [2]})", {{"a", {2}}, {"b", JSON::object()}}},
        {"0", std::uint64_t{0}},
        {"18446744073709551615", std::uint64_t{18446744073709551615u}},
        {"18446744073709551616", 18446744073709551616.0},
        {"-0", std::int64_t{0}},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"-9223372036854775809", -9223372036854775809.0},
        {"-0.0", -0.0},
        {"1E+2", 100.0},
        {"1.5e-3", 0.0015},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"4.9e-324", 4.9e-324},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"0.000e999999999999999999", 0.0},
    };
    for (const auto& [text, expected] : cases) {
        const auto parsed = JSONSerialization::jsonObject(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, expected) << text;
        EXPECT_EQ(parsed->type(), expected.type()) << text;
        EXPECT_EQ(parsed->dump(), expected.dump()) << text << " (the sign of a zero)";
    }
}

TEST(JSONSerialization, RefusesEachFaultWithItsCodeAndPlace) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {"", EINVAL, "line 1, column 1"},
        {" \n ", EINVAL, "line 2, column 2"},
        {"[1,]", EINVAL, "column 4"},
        {R"({"a":1,})", EINVAL, "column 8"},
        {"{\"a\" 1}", EINVAL, "column 6"},
        {"{1:2}", EINVAL, "column 2"},
        {"[1 2]", EINVAL, "column 4"},
        {"[1] x", EINVAL, "column 5"},
        {std::string("[1]\0x", 5), EINVAL, "column 4"},
        {"// note\n1", EINVAL, "column 1"},
        {"\f1", EINVAL, "column 1"},
        {"\xEF\xBB[]", EINVAL, "column 1"},
        {"tru", EINVAL, "column 1"},
        {"True", EINVAL, "column 1"},
        {"nulls", EINVAL, "column 5"},
        {"01", EINVAL, "column 2"},
        {"+1", EINVAL, "column 1"},
        {".5", EINVAL, "column 1"},
        {"-", EINVAL, "column 2"},
        {"1.", EINVAL, "column 3"},
        {"1.e5", EINVAL, "column 3"},
        {"1e+", EINVAL, "column 4"},
        {"\"abc", EINVAL, "column 5"},
        {"\"a\tb\"", EINVAL, "column 3"},
        {R"("\x")", EINVAL, "column 2"},
        {R"("\u12G4")", EINVAL, "column 2"},
        {R"("\u12")", EINVAL, "column 2"},
        {R"("\ud83c")", EINVAL, "column 2"},
        {R"("\ud83c\u0041")", EINVAL, "column 2"},
        {R"("\ud83cx")", EINVAL, "column 2"},
        {R"("\udfb5")", EINVAL, "column 2"},
        {"\"\x80\"", EINVAL, "column 2"},
        {"\"\xC0\xAF\"", EINVAL, "column 2"},
        {"\"\xE0\x9F\xBF\"", EINVAL, "column 2"},
        {"\"\xED\xA0\x80\"", EINVAL, "column 2"},
        {"\"\xF4\x90\x80\x80\"", EINVAL, "column 2"},
        {"\"\xF5\x80\x80\x80\"", EINVAL, "column 2"},
        {"\"a\xE2\x82\"", EINVAL, "column 3"},
        {"\"\xE2\x82", EINVAL, "column 2"},
        {"{\"a\":\n  [1, 2,, 3]}", EINVAL, "line 2, column 9"},
        {"1e400", ERANGE, "column 1"},
        {"[0, -1.8e308]", ERANGE, "column 5"},
        {"1" + std::string(400, '0'), ERANGE, "column 1"},
        {nested(JSONSerialization::maximumDepth + 1), E2BIG, "column 257"},
        {std::string(JSONSerialization::maximumDepth, '[') + "{}", E2BIG, "column 257"},
    };
    for (const auto& [text, code, place] : cases) {
        Error error;
        EXPECT_FALSE(JSONSerialization::jsonObject(text, &error)) << text;
        EXPECT_EQ(error.code, code) << text;
        EXPECT_NE(error.localizedDescription.find(place), std::string::npos)
            << text << ": " << error.localizedDescription;
    }
}

TEST(JSONSerialization, ReadsTheLongestTextOfEveryShape) {
    // A reader whose work grows faster than the text never finishes these.
    for (const std::string element : {R"({"a":[1]})", "1", R"([{"b":{}}])", R"("text")", "[[[[]]]]"}) {
        const auto parsed = JSONSerialization::jsonObject(TestSupport::longestArrayOf(element));
        ASSERT_TRUE(parsed) << element;
        EXPECT_EQ(parsed->size(), TestSupport::longestArrayCount(element)) << element;
        EXPECT_EQ(parsed->back(), JSON::parse(element)) << element;
    }
    std::string manyKeys = "{";
    for (int i = 0; i < 400000; ++i)
        manyKeys += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
    const auto parsed = JSONSerialization::jsonObject(manyKeys + "}");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->size(), 400000u);
}

TEST(JSONSerialization, StopsReadingAtItsDeadline) {
    TestSupport::TestRuntime runtime;
    const std::string text = TestSupport::longestArrayOf(R"({"a":[1]})");
    Error error;
    EXPECT_FALSE(JSONSerialization::jsonObject(text, &error, runtime.clock().now()));
    EXPECT_EQ(error.code, ETIMEDOUT);
    EXPECT_FALSE(error.localizedDescription.empty());
    EXPECT_TRUE(JSONSerialization::jsonObject(text, nullptr, runtime.clock().now() + 1));
}
