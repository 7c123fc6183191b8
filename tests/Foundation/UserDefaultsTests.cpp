#include "Foundation/Log.h"
#include "Foundation/UserDefaults.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sys/stat.h>
#include <thread>

using namespace Foundation;
namespace fs = std::filesystem;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override { setLogSink(nullptr); }

    void writeStore(const std::string& text) { std::ofstream(file) << text; }

    TestSupport::ScratchFolder scratch;
    fs::path file = scratch / "store.json";
    std::vector<std::string> log;
};

// Which typed getters answer for a stored value: exactly the one of its own type.
std::vector<bool> answers(const UserDefaults& defaults, const std::string& key) {
    return {defaults.boolForKey(key).has_value(),   defaults.integerForKey(key).has_value(),
            defaults.doubleForKey(key).has_value(), defaults.stringForKey(key).has_value(),
            defaults.dateForKey(key).has_value(),   defaults.dataForKey(key).has_value()};
}

std::string keyFor(int number) {
    std::string key(1, 'k');
    key += std::to_string(number);
    return key;
}

} // namespace

TEST_F(UserDefaultsTest, TypedReadsAnswerOnlyForTheirOwnType) {
    UserDefaults defaults(file);
    defaults.setBool("b", true);
    defaults.setInteger("i", 1);
    defaults.setDouble("d", 1.0);
    defaults.setString("s", "1");
    defaults.setDate("t", Date::dateWithTimeIntervalSince1970(1));
    defaults.setData("x", {1});
    const std::vector<std::string> keys = {"b", "i", "d", "s", "t", "x"};
    for (size_t kind = 0; kind < keys.size(); ++kind) {
        std::vector<bool> expected(keys.size(), false);
        expected[kind] = true;
        EXPECT_EQ(answers(defaults, keys[kind]), expected) << keys[kind];
    }
    EXPECT_EQ(answers(defaults, "missing"), std::vector<bool>(6, false));

    defaults.setString("i", "now a text");
    EXPECT_FALSE(defaults.integerForKey("i"));
    EXPECT_EQ(defaults.stringForKey("i"), "now a text");
}

TEST_F(UserDefaultsTest, ValuesSurviveANewInstance) {
    const Data bytes = {0, 255, 10, 13, 0x80, 'a'};
    const Date date = Date::dateWithTimeIntervalSince1970(1765771200.123456);
    {
        UserDefaults defaults(file);
        defaults.setBool("flag", false);
        defaults.setInteger("big", INT64_MIN);
        defaults.setDouble("whole", 2.0);
        defaults.setDouble("infinite", -HUGE_VAL);
        defaults.setString("text", "caf\u00e9 \"quoted\"\n");
        defaults.setDate("date", date);
        defaults.setData("bytes", bytes);
        defaults.setData("empty", {});
        defaults.setInteger("gone", 5);
        defaults.removeObject("gone");
    }
    UserDefaults reopened(file);
    EXPECT_EQ(reopened.boolForKey("flag"), false);
    EXPECT_EQ(reopened.integerForKey("big"), INT64_MIN);
    EXPECT_EQ(reopened.doubleForKey("whole"), 2.0) << "a whole double stays a double";
    EXPECT_FALSE(reopened.integerForKey("whole"));
    EXPECT_EQ(reopened.doubleForKey("infinite"), -HUGE_VAL);
    EXPECT_EQ(reopened.stringForKey("text"), "caf\u00e9 \"quoted\"\n");
    EXPECT_EQ(reopened.dateForKey("date"), date);
    EXPECT_EQ(reopened.dataForKey("bytes"), bytes);
    EXPECT_EQ(reopened.dataForKey("empty"), Data{});
    EXPECT_FALSE(reopened.objectForKey("gone"));
    EXPECT_TRUE(log.empty());
}

TEST_F(UserDefaultsTest, WritesLeaveOnlyTheStorePrivateToTheUser) {
    UserDefaults defaults(file);
    defaults.setInteger("a", 1);
    EXPECT_TRUE(defaults.synchronize());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>({"home", "runtime", "store.json"}));
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The log line that says a store was set aside says why, in plain words.
TEST_F(UserDefaultsTest, CorruptStoreIsSetAsideWithTheReasonAndTheStoreStartsEmpty) {
    const struct {
        std::string text;
        std::string reason;
    } corruptions[] = {
        {"{\"a\": 1,", ""},
        {"[1, 2]", "(it holds no object of settings)"},
        {"\x01\x02garbage", ""},
        {"\"text\"", "(it holds no object of settings)"},
        {"{\"a\": 1, \"b\": 1e400}", ""},
        {"{\"a\": " + std::string(1800, '[') + std::string(1800, ']') + "}",
         "(JSON text is nested deeper than 256"},
        {"{\"a\": \"" + std::string(std::size_t{8} << 20, 'x') + "\"}", "(Larger than 8388608 bytes"}};
    for (const auto& [text, reason] : corruptions) {
        SCOPED_TRACE(text.substr(0, 40));
        log.clear();
        fs::remove(file.string() + ".corrupt");
        writeStore(text);
        UserDefaults defaults(file);
        EXPECT_FALSE(defaults.objectForKey("a"));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("store.json.corrupt ("), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(reason), std::string::npos) << log[0];
        EXPECT_EQ(log[0].back(), ')') << log[0];
        std::ifstream aside(file.string() + ".corrupt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), text) << "kept as it was";
        defaults.setInteger("a", 2);
        EXPECT_EQ(UserDefaults(file).integerForKey("a"), 2);
    }
}

TEST_F(UserDefaultsTest, EachSetAsideStoreIsKeptTheNewestFive) {
    for (int damaged = 1; damaged <= 7; ++damaged) {
        log.clear();
        writeStore("damaged " + std::to_string(damaged));
        UserDefaults defaults(file);
        EXPECT_FALSE(defaults.objectForKey("a"));
        const std::string aside =
            file.string() + ".corrupt" + (damaged == 1 ? "" : "-" + std::to_string(damaged));
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log[0].find(aside), std::string::npos) << log[0];
    }
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().rfind("store.json.corrupt", 0) == 0)
            kept.push_back(std::ifstream(entry.path()) ? entry.path().filename().string() : "");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"store.json.corrupt-3", "store.json.corrupt-4",
                                              "store.json.corrupt-5", "store.json.corrupt-6",
                                              "store.json.corrupt-7"}));
    std::ifstream newest(file.string() + ".corrupt-7");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(newest), {}), "damaged 7");
}

TEST_F(UserDefaultsTest, EntriesOfUnknownShapeAreSkipped) {
    writeStore(R"({"good": 3, "odd": [1], "date": {"date": "soon"}, "data": {"data": "%%%"}})");
    UserDefaults defaults(file);
    EXPECT_EQ(defaults.integerForKey("good"), 3);
    EXPECT_FALSE(defaults.objectForKey("odd"));
    EXPECT_FALSE(defaults.objectForKey("date"));
    EXPECT_FALSE(defaults.objectForKey("data"));
    EXPECT_TRUE(log.empty());
}

TEST_F(UserDefaultsTest, ConcurrentWritersAllLand) {
    {
        UserDefaults defaults(file);
        std::vector<std::thread> writers;
        for (int thread = 0; thread < 4; ++thread) {
            writers.emplace_back([&, thread] {
                for (int i = 0; i < 25; ++i) {
                    defaults.setInteger(keyFor(thread * 100 + i), i);
                    defaults.integerForKey(keyFor(0));
                }
            });
        }
        for (auto& writer : writers) {
            writer.join();
        }
    }
    UserDefaults reopened(file);
    for (int thread = 0; thread < 4; ++thread) {
        EXPECT_EQ(reopened.integerForKey(keyFor(thread * 100 + 24)), 24);
    }
}

TEST_F(UserDefaultsTest, StandardStoreLivesInTheSettingsFolder) {
    UserDefaults::standard().setBool("DidShowIntro", true);
    const fs::path expected = fs::path(std::getenv("XDG_CONFIG_HOME")) / "velmora-pro" / "defaults.json";
    EXPECT_EQ(UserDefaults::standard().storeFile(), expected);
    EXPECT_EQ(UserDefaults(expected).boolForKey("DidShowIntro"), true);
}
