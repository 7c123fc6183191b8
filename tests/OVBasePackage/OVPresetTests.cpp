/*
 * Runs preset records through real files, then looks at the disk, the record and the captured log.
 * The fixture routes log lines into a vector and remembers the path of the presets folder, so a
 * test can plant files there, remove it or swap it before calling the code. Loading one file gives
 * a record even from garbage, while listing the folder drops such files and logs it. The file URL
 * ties the steps together: the first save sets it, and later saves and a deletion keep it.
 */
#include "OVBasePackage/Presets/OVPresetStruct.h"

#include "Foundation/JSON.h"
#include "Foundation/Log.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <unistd.h>

using namespace OVBasePackage;

using Foundation::URL;
namespace fs = std::filesystem;

namespace {

class OVPresetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown has to take it away again; a line logged
        // afterwards would be pushed into a destroyed vector.
        Foundation::setLogSink([this](const std::string& line) { log.push_back(line); });
        // Kept as a plain path, so tests can still name the folder after removing it or putting a
        // link in its place.
        folder = OVPresetStruct::presetsFolder()->path();
    }
    void TearDown() override { Foundation::setLogSink(nullptr); }

    void write(const std::string& name, const std::string& text) const {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the code under test opens the file. An existing file is overwritten, and the
        // folder must already exist.
        std::ofstream(folder / name) << text;
    }
    static std::string read(const fs::path& path) {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> fileNames() const {
        std::vector<std::string> names;
        // The iteration order is unspecified, so callers compare against a single expected name.
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // Builds an unsaved record with no file URL. Its Q runs from 0.7 to 3.2 and its gain from -2.5
    // to 2.5, so holding values to the editor's ranges on load changes nothing and a round trip
    // can be compared exactly.
    static OVPresetStruct::Ref sixBandPreset(const std::string& name) {
        auto preset = std::make_shared<OVPresetStruct>();
        preset->name = name;
        // Values each strip of the editor can show.
        constexpr double frequencies[] = {60, 120, 450, 3000, 8000, 12000};
        for (int band = 0; band < 6; ++band) {
            OVPreset b;
            b.frequency = frequencies[band];
            b.minFrequency = 20;
            b.maxFrequency = 20000;
            b.q = 0.7 + 0.5 * band;
            b.gain = band - 2.5;
            // One band is off because a missing flag decodes as on; with all bands on, a flag lost
            // in saving would go unnoticed.
            b.enabled = band != 3;
            preset->filterSet.push_back(b);
        }
        return preset;
    }

    TestSupport::ScratchFolder scratch;
    fs::path folder;
    std::vector<std::string> log;
};

TEST_F(OVPresetTest, FirstSaveNamesTheFileAfterANewUpperCaseUUIDAndLaterSavesReuseIt) {
    // With the folder gone, the save has to create it before it can write.
    fs::remove_all(folder);
    auto preset = sixBandPreset("Warm vocal");
    ASSERT_TRUE(preset->saveToDisc());
    ASSERT_TRUE(preset->fileUrl);
    const std::string fileName = preset->fileUrl->lastPathComponent();
    EXPECT_TRUE(std::regex_match(
        fileName, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.preset")))
        << fileName;
    EXPECT_EQ(fs::path(preset->fileUrl->path()).parent_path(), folder);

    const std::string text = read(preset->fileUrl->path());
    // The newline and two spaces in the search text pin the indentation as well as the member.
    EXPECT_NE(text.find("\n  \"name\": \"Warm vocal\""), std::string::npos)
        << "pretty-printed, one member a line";
    const auto document = Foundation::JSON::parse(text);
    ASSERT_EQ(document["presets"].size(), 6u);
    for (const char* key : {"frequency", "minFrequency", "maxFrequency", "q", "gain", "enabled"})
        EXPECT_TRUE(document["presets"][0].contains(key)) << key;

    // The file name does not follow the preset's name: the record already has a URL, so this save
    // overwrites that file, and the folder still holds one entry.
    preset->name = "Renamed";
    ASSERT_TRUE(preset->saveToDisc());
    EXPECT_EQ(fileNames(), std::vector<std::string>{fileName});
    EXPECT_EQ(loadPreset(*preset->fileUrl)->name, "Renamed");
}

TEST_F(OVPresetTest, ASavedPresetReadsBackWithEveryBandField) {
    auto preset = sixBandPreset("Round trip");
    // The fraction would expose rounding on the way to text and back, as the bands are compared
    // for equality below.
    preset->filterSet[2].frequency = 876.5432;
    ASSERT_TRUE(preset->saveToDisc());
    const auto loaded = loadPreset(*preset->fileUrl);
    EXPECT_EQ(loaded->name, "Round trip");
    EXPECT_EQ(loaded->filterSet, preset->filterSet);
    EXPECT_EQ(loaded->fileUrl->path(), preset->fileUrl->path());
}

TEST_F(OVPresetTest, AFailedSaveLeavesWhatWasThereAndSaysSo) {
    // Something that cannot be replaced by a file stands where the preset would go.
    fs::create_directories(folder / "taken.preset" / "inside");
    OVPresetStruct preset;
    preset.name = "Blocked";
    preset.fileUrl = URL::fileURL(folder / "taken.preset");
    std::string why;
    EXPECT_FALSE(preset.saveToDisc(&why));
    EXPECT_NE(why.find("taken.preset"), std::string::npos) << "the reason names the file: " << why;
    // The nested folder would be gone if the save had cleared the path before writing.
    EXPECT_TRUE(fs::is_directory(folder / "taken.preset" / "inside"));
    EXPECT_EQ(fileNames(), std::vector<std::string>{"taken.preset"}) << "no temporary file left behind";
    // Position 0 ties the message to the start of the line, not merely somewhere within it.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("OVPresetStruct.saveToDisc > Could not save the preset") == 0;
    }));
}

TEST_F(OVPresetTest, BandsDecodeMembersOfTheRightTypeOnly) {
    // The gain has the wrong type and falls back to 0, the unknown member is ignored, and neither
    // stops the other two from being read.
    const OVPreset band(Foundation::JSON::parse(R"({"frequency": 80, "q": 1.5, "gain": "6", "extra": 1})"));
    EXPECT_EQ(band.frequency, 80);
    EXPECT_EQ(band.q, 1.5);
    EXPECT_EQ(band.gain, 0) << "a string that spells a number is not a number";
    EXPECT_TRUE(band.enabled) << "a band without \"enabled\" is on";
    EXPECT_FALSE(OVPreset(Foundation::JSON::parse(R"({"enabled": false})")).enabled);
}

// A band the editor cannot show is held to the ranges of the strip it goes to as it is read, so the
// list, the editor and a later save see the same values; what is no number takes the default.
TEST_F(OVPresetTest, ValuesOutsideTheEditorsRangesAreHeldToThemAsTheFileIsRead) {
    // The first three members go into the file and the last three are expected back. In the third
    // row 30000 Hz comes down to 1000, Q 1e308 to 4 and gain 40 to 5; the fourth row lies within
    // the ranges and must pass unchanged.
    struct Case {
        double frequency, q, gain;
        double heldFrequency, heldQ, heldGain;
    } cases[] = {
        // strip 0 spans 20 to 1000 Hz; Q 0.1 to 4 and gain -5 to 5 dB on every strip
        {1e308, 0, 1e308, 1000, 0.1, 5},
        {-5, -1, -1e308, 20, 0.1, -5},
        {30000, 1e308, 40, 1000, 4, 5},
        {500, 2, -3, 500, 2, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequency);
        // Both bands carry the same values because the range depends on a band's position: 30000
        // Hz is held to 1000 in the first band but to at most 500 in the second.
        const auto bands = Foundation::JSON::array(
            {Foundation::JSON{{"frequency", c.frequency}, {"q", c.q}, {"gain", c.gain}},
             Foundation::JSON{{"frequency", c.frequency}, {"q", c.q}, {"gain", c.gain}}});
        write("held.preset", Foundation::JSON{{"name", "Wild"}, {"presets", bands}}.dump());
        const auto record = loadPreset(URL::fileURL(folder / "held.preset"));
        ASSERT_EQ(record->filterSet.size(), 2u);
        EXPECT_EQ(record->filterSet[0].frequency, c.heldFrequency);
        EXPECT_FLOAT_EQ(record->filterSet[0].q, c.heldQ) << "the parameters' ranges are single precision";
        EXPECT_EQ(record->filterSet[0].gain, c.heldGain);
        EXPECT_GE(record->filterSet[1].frequency, 20) << "strip 1 spans 20 to 500 Hz";
        EXPECT_LE(record->filterSet[1].frequency, 500);
        // Saved back as it was read.
        ASSERT_TRUE(record->saveToDisc());
        const auto saved = Foundation::JSON::parse(read(folder / "held.preset"));
        EXPECT_EQ(saved["presets"][0]["frequency"].get<double>(), c.heldFrequency);
        EXPECT_EQ(saved["presets"][0]["gain"].get<double>(), c.heldGain);
    }
    // JSON has no way to write NaN, so this case calls the function directly. NaN compares false
    // with both ends of a range, so plain clamping would let it through; it needs its own route to
    // the default.
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    OVPreset band;
    band.frequency = band.q = band.gain = nan;
    const auto held = heldToEditorRanges(band, 3);
    EXPECT_EQ(held.frequency, 2500) << "strip 3's default";
    EXPECT_DOUBLE_EQ(held.q, 0.8);
    EXPECT_EQ(held.gain, 0);
}

TEST_F(OVPresetTest, ReadingOneFileAlwaysGivesARecordForThatFile) {
    // Unusable content gives an empty name and no bands. An entry that is not an object is
    // dropped, whereas an empty object counts as a band, and eight of them stay eight although the
    // editor's presets here have six.
    struct Case {
        const char* content;
        const char* name;
        size_t bands;
    } cases[] = {
        {"42", "", 0},
        {"not json {", "", 0},
        {R"({"name": "Strings", "presets": ["band"]})", "Strings", 0},
        {R"({"name": 7, "presets": [{}, {}, {}, {}, {}, {}, {}, {}]})", "", 8},
    };
    for (const auto& c : cases) {
        write("case.preset", c.content);
        const URL url = URL::fileURL(folder / "case.preset");
        const auto record = loadPreset(url);
        EXPECT_EQ(record->name, c.name) << c.content;
        EXPECT_EQ(record->filterSet.size(), c.bands) << c.content;
        EXPECT_EQ(record->fileUrl->path(), url.path()) << c.content;
    }
}

TEST_F(OVPresetTest, ListingKeepsRegularPresetFilesAndSkipsEverythingElse) {
    ASSERT_TRUE(sixBandPreset("One")->saveToDisc());
    ASSERT_TRUE(sixBandPreset("Two")->saveToDisc());
    // From here on each entry fails for a different reason: extension, hidden name, content that
    // is no preset, or not being a regular file. The link's target holds a readable name, so
    // following the link would add "Wrong extension" to the list.
    write("notes.txt", R"({"name": "Wrong extension", "presets": []})");
    write(".hidden", "x");
    write("number.preset", "42");
    write("broken.preset", R"({"name": "cut off)");
    write("foreign.preset", R"({"version": 3})");
    fs::create_directory(folder / "folder.preset");
    fs::create_symlink(folder / "notes.txt", folder / "link.preset");

    const auto presets = loadAllPresets();
    std::vector<std::string> names;
    for (const auto& preset : presets)
        names.push_back(preset->name);
    // Listing promises no order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"One", "Two"}));

    // These three are regular files with the right extension and unusable content, and each must
    // be named in a log line of its own.
    for (const char* skipped : {"number.preset", "broken.preset", "foreign.preset"}) {
        const bool logged = std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find("loadAllPresets > Skipping") == 0 && line.find(skipped) != std::string::npos;
        });
        EXPECT_TRUE(logged) << skipped;
    }
}

TEST_F(OVPresetTest, ListingAMissingFolderCreatesItAndFindsNothing) {
    fs::remove_all(folder);
    EXPECT_TRUE(loadAllPresets().empty());
    EXPECT_TRUE(fs::is_directory(folder));
}

// The presets folder replaced by a link to a folder of the user's, or by a folder of another user:
// a save writes nothing there and the listing shows nothing of what it holds.
TEST_F(OVPresetTest, APresetsFolderThatIsALinkOrAnotherUsersIsNeitherWrittenNorListed) {
    const bool root = geteuid() == 0; // giving a folder to another user needs root
    for (const bool link : {true, false}) {
        if (!link && !root)
            continue;
        SCOPED_TRACE(link ? "a link" : "another user's folder");
        // In the link case the real folder lies elsewhere in the scratch area; otherwise it is the
        // presets folder itself, handed to another user.
        const fs::path users = link ? scratch / "user's folder" : folder;
        // Clears the path so that the link can be created. On the second round it removes the link
        // left by the first, since remove_all does not follow links.
        fs::remove_all(folder);
        fs::create_directories(users);
        if (link)
            fs::create_directory_symlink(users, folder);
        else
            ASSERT_EQ(chown(users.c_str(), 65534, 65534), 0);
        // This is a well-formed preset, so an empty listing can come only from the folder being
        // refused. Root can still write here after the change of owner.
        std::ofstream(users / "planted.preset") << R"({"name": "Planted", "presets": []})";

        EXPECT_TRUE(loadAllPresets().empty());
        auto preset = sixBandPreset("Mine");
        EXPECT_FALSE(preset->saveToDisc());
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(users))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"planted.preset"});
        EXPECT_EQ(link, fs::is_symlink(folder)) << "left as it was";
        fs::remove_all(users);
    }
}

TEST_F(OVPresetTest, DeletingRemovesOnlyTheRecordsOwnFile) {
    OVPresetStruct neverSaved;
    EXPECT_TRUE(neverSaved.deleteFromDisc()) << "nothing to remove, nothing happens";

    auto preset = sixBandPreset("Doomed");
    ASSERT_TRUE(preset->saveToDisc());
    // Copied before the deletion, to compare with what the record holds afterwards.
    const auto url = *preset->fileUrl;
    EXPECT_TRUE(preset->deleteFromDisc());
    EXPECT_FALSE(fs::exists(url.path()));
    EXPECT_EQ(preset->fileUrl->path(), url.path());
    ASSERT_TRUE(preset->saveToDisc());
    EXPECT_TRUE(fs::exists(url.path())) << "a deleted record saves to the same file again";

    // The inner folder would show a recursive delete, and it also keeps a plain remove from
    // succeeding.
    fs::create_directories(folder / "kept.preset" / "inside");
    OVPresetStruct pointsAtFolder;
    pointsAtFolder.fileUrl = URL::fileURL(folder / "kept.preset", true);
    std::string why;
    EXPECT_FALSE(pointsAtFolder.deleteFromDisc(&why));
    EXPECT_EQ(why,
              "Something other than a preset file stands in its place: " + pointsAtFolder.fileUrl->path());
    EXPECT_TRUE(fs::is_directory(folder / "kept.preset" / "inside"));
}

} // namespace
