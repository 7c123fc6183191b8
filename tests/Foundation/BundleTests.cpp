/*
 * Tests resource lookup, localised strings, the info dictionary and run-time settings against a
 * small bundle of JSON files written to a scratch folder. Before each test the fixture clears the
 * locale and backend variables, so the environment of the machine cannot decide a result. Tests
 * then change variables through the same override object, which puts the old values back when the
 * test ends. Settings tests rewrite the settings file and call the getters again in the same
 * process, so they also show that a change in either source is noticed. Log lines are caught
 * through a sink, to count them and to look for leaked values.
 */
#include "Foundation/Bundle.h"
#include "Foundation/Log.h"
#include "Foundation/RuntimeSettings.h"

#include "support/ScopedLocale.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>

using namespace Foundation;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for a test's lifetime and puts the old values back.
class EnvironmentOverride {
public:
    void set(const std::string& name, const std::optional<std::string>& value) {
        // Only the first call for a name saves the old value. SetUp clears LANG and a test then
        // sets it to "de_AT"; saving again at that point would lose the value the process started
        // with.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            // The text is copied because a later setenv may invalidate the pointer from getenv. An
            // empty optional records that the variable was unset, which is not the same as set to
            // "".
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    ~EnvironmentOverride() {
        for (const auto& [name, value] : saved_) {
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "VELMORA_BACKEND_KEY", "VELMORA_BACKEND_URL"}) {
            environment.set(name, std::nullopt);
        }
        fs::create_directories(resources / "de.lproj");
        // OVBACKEND_KEY is in the file so that a test can show it is not returned from there.
        put("Info.json", R"({"CFBundleShortVersionString": "1.0", "OVBACKEND_KEY": "compiled-in"})");
        // The base text ends in an ellipsis and the key does not, so a result tells whether this
        // table or the bare key answered. "Close" is left out here to force the fall back to the
        // key.
        put("Localizable.json", R"({"Export": "Export\u2026"})");
        put("de.lproj/Localizable.json", R"({"Export": "Exportieren", "Close": "Schlie\u00dfen"})");
        // The same key as in the main German table with another text, so a result shows which
        // table was read.
        put("de.lproj/Menu.json", R"({"Close": "Zumachen"})");
        put("cover.png", "png");
    }

    void put(const std::string& name, const std::string& text) { std::ofstream(resources / name) << text; }

    TestSupport::ScratchFolder scratch;
    EnvironmentOverride environment;
    // Initialised from scratch, so it has to stay declared after it.
    fs::path resources = scratch / "share/velmora-pro/Test.bundle";
};

} // namespace

TEST_F(BundleTest, FindsResourcesByNameAndType) {
    Bundle bundle(resources);
    EXPECT_EQ(bundle.pathForResource("cover", "png"), (resources / "cover.png").string());
    EXPECT_EQ(bundle.urlForResource("Localizable", "json", "de.lproj")->lastPathComponent(),
              "Localizable.json");
    EXPECT_EQ(bundle.pathForResource("cover.png", ""), (resources / "cover.png").string());
    // "../Test.bundle/cover" leads back to the cover.png that does exist, so it is refused for the
    // shape of its name and not because nothing is there.
    for (const auto& [name, type] : std::vector<std::pair<std::string, std::string>>{
             {"cover", "jpg"}, {"", "png"}, {"../Test.bundle/cover", "png"}, {"missing", ""}}) {
        EXPECT_FALSE(bundle.pathForResource(name, type)) << name << "." << type;
    }
}

TEST_F(BundleTest, NamedBundlesLiveUnderTheResourcesRoot) {
    environment.set("VELMORA_RESOURCES_DIR", (scratch / "share/velmora-pro").string());
    EXPECT_EQ(Bundle::resourcesRoot(), scratch / "share/velmora-pro");
    environment.set("VELMORA_RESOURCES_DIR", std::nullopt);
    // Without the variable the root is found from the running program: for /x/bin/tests, two steps
    // up give /x, and the root is /x/share/velmora-pro.
    const fs::path executable = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(Bundle::resourcesRoot(), executable.parent_path().parent_path() / "share/velmora-pro");
}

TEST_F(BundleTest, LocalisedStringsFallBackToTheEnglishKey) {
    struct Case {
        std::optional<std::string> language;
        std::string key, value, table, expected;
    };
    // The order of fall back is the translation, then the given value, then the key. "de_AT" has
    // no folder of its own and uses de.lproj; French has none at all, so the base table answers
    // with the ellipsis.
    const std::vector<Case> cases = {
        {std::nullopt, "Export", "", "", "Export\u2026"},
        {std::nullopt, "Close", "", "", "Close"},
        {"de_DE.UTF-8", "Export", "", "", "Exportieren"},
        {"de_AT", "Close", "", "", "Schlie\u00dfen"},
        {"de_DE.UTF-8", "Close", "", "Menu", "Zumachen"},
        {"de_DE.UTF-8", "Unknown", "", "", "Unknown"},
        {"de_DE.UTF-8", "Unknown", "Fallback", "", "Fallback"},
        {"fr_FR.UTF-8", "Export", "", "", "Export\u2026"},
        {"C", "Close", "", "", "Close"},
    };
    for (const auto& c : cases) {
        environment.set("LANG", c.language);
        Bundle bundle(resources); // a fresh bundle per language
        EXPECT_EQ(bundle.localizedString(c.key, c.value, c.table), c.expected)
            << c.language.value_or("-") << " " << c.key;
    }
    // LANG is still "C" from the last case, yet the list decides. There is no fr.lproj, so its
    // second entry, de, is used.
    environment.set("LANGUAGE", "fr:de");
    EXPECT_EQ(Bundle(resources).localizedString("Export"), "Exportieren");
}

TEST_F(BundleTest, InformationPropertyListButSecretsOnlyAtRunTime) {
    Bundle bundle(resources);
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleShortVersionString"), JSON("1.0"));
    EXPECT_FALSE(bundle.objectForInfoDictionaryKey("Missing"));
    EXPECT_FALSE(bundle.objectForInfoDictionaryKey("OVBACKEND_KEY")) << "never from the file";
    // Set after the bundle was made and already asked for the key, so the value has to be looked
    // up at each call and not kept from the first.
    environment.set("VELMORA_BACKEND_KEY", "from-environment");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("OVBACKEND_KEY"), JSON("from-environment"));
    EXPECT_TRUE(Bundle(scratch / "none").infoDictionary().empty());
}

// Read the same whatever locale the process runs under: under tr_TR or de_DE a C reader takes
// "0.5" for a number that ends before its ".".
TEST_F(BundleTest, TheTranscriptionTimeLimitIsAPositiveNumberOfMinutesInEveryLocaleOrTwoHours) {
    const double fallback = RuntimeSettings::defaultTranscriptionMinutes * 60;
    environment.set("VELMORA_TRANSCRIPTION_TIME_LIMIT", std::nullopt);
    EXPECT_EQ(RuntimeSettings::transcriptionTimeLimit(), fallback);
    EXPECT_GE(fallback, 2 * 3600.0) << "long enough for an hour-long recording";
    // Texts are minutes and results are seconds: "1e1" is 10 minutes, so 600. "1e307" fits a
    // double, but times 60 it overflows to infinity, so it must be refused after the conversion as
    // well as before it.
    const std::vector<std::pair<const char*, double>> cases = {
        {"90", 5400},        {"0.5", 30},         {"1e1", 600},      {"0", fallback},
        {"-5", fallback},    {"ten", fallback},   {"0,5", fallback}, {"10 minutes", fallback},
        {"1e999", fallback}, {"1e307", fallback}, {"nan", fallback},
    };
    std::vector<std::string> log;
    setLogSink([&](const std::string& line) { log.push_back(line); });
    for (const char* locale : {"C", "tr_TR.UTF-8", "de_DE.UTF-8"}) {
        TestSupport::ScopedLocale running(locale);
        for (const auto& [text, seconds] : cases) {
            log.clear();
            environment.set("VELMORA_TRANSCRIPTION_TIME_LIMIT", text);
            EXPECT_EQ(RuntimeSettings::transcriptionTimeLimit(), seconds) << text << " under " << locale;
            // A refused text logs exactly one line and an accepted one logs none. The log is
            // cleared for each case, so the count belongs to that case alone.
            EXPECT_EQ(log.size(), seconds == fallback ? 1u : 0u) << text << " under " << locale;
        }
    }
    setLogSink(nullptr);
    environment.set("VELMORA_TRANSCRIPTION_TIME_LIMIT", "");
    // An empty variable counts as unset, so the file answers: 45 minutes are 2700 seconds. The
    // stream is a temporary that closes at the end of the statement, so the text is on disk before
    // the next read.
    std::ofstream(RuntimeSettings::settingsFile()) << R"({"OVTRANSCRIPTION_TIME_LIMIT": "45"})";
    EXPECT_EQ(RuntimeSettings::transcriptionTimeLimit(), 2700);
    std::ofstream(RuntimeSettings::settingsFile()) << R"({"OVTRANSCRIPTION_TIME_LIMIT": 0.5})";
    EXPECT_EQ(RuntimeSettings::transcriptionTimeLimit(), 30) << "a number without quotes";
    EXPECT_NE(RuntimeSettings::whereToSet("OVPROFILE_ID").find("VELMORA_PROFILE_ID"), std::string::npos);
}

TEST_F(BundleTest, RuntimeSettingsComeFromTheEnvironmentOrTheSettingsFile) {
    std::vector<std::string> log;
    setLogSink([&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(RuntimeSettings::backendKey(), "");
    EXPECT_EQ(RuntimeSettings::backendURL(), "");

    std::ofstream(RuntimeSettings::settingsFile())
        << R"({"OVBACKEND_KEY": "file-secret", "OVBACKEND_URL": "https://backend.example/v1"})";
    EXPECT_EQ(RuntimeSettings::backendKey(), "file-secret");
    EXPECT_EQ(RuntimeSettings::backendURL(), "https://backend.example/v1");
    environment.set("VELMORA_BACKEND_KEY", "env-secret");
    EXPECT_EQ(RuntimeSettings::backendKey(), "env-secret");
    environment.set("VELMORA_BACKEND_KEY", "");
    EXPECT_EQ(RuntimeSettings::backendKey(), "file-secret") << "an empty variable does not hide the file";
    // HOME is normally set in the environment, but it is not one of the settings, so it gets no
    // value.
    EXPECT_FALSE(RuntimeSettings::value("HOME"));

    // The JSON is cut off after a comma, so the file cannot be parsed and the key is empty.
    std::ofstream(RuntimeSettings::settingsFile()) << R"({"OVBACKEND_KEY": "broken-secret",)";
    EXPECT_EQ(RuntimeSettings::backendKey(), "");
    // The sink holds a reference to the local log. It is removed before the ASSERT, which returns
    // from the test at once when it fails.
    setLogSink(nullptr);
    // One line for the whole test: the earlier reads, with no file or a good one, logged nothing.
    // The broken value contains "secret", so the search shows that the message does not quote the
    // file's content.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].find("secret"), std::string::npos) << log[0];
}
