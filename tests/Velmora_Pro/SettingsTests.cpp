/*
 * Checks the stored settings and the table of reverb presets. The settings tests share the
 * process-wide defaults store: they write to it through Configuration or directly under the raw
 * key, then read back through Configuration to see which values are accepted and which give way to
 * a default. The preset tests need no stored state and look only at the table that each call
 * returns.
 */
#include "Foundation/UserDefaults.h"
#include "Velmora_Pro/Effects/ReverbPresets.h"
#include "Velmora_Pro/Settings/Configuration.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace VelmoraPro;

using Foundation::UserDefaults;

namespace {
// Declared first in a test, it clears the store before anything is read and again on leaving, even
// when an assertion ends the test early, so values do not leak into the next one.
struct FreshSettings {
    TestSupport::ScratchFolder scratch;
    FreshSettings() { UserDefaults::resetStandardUserDefaults(); }
    ~FreshSettings() { UserDefaults::resetStandardUserDefaults(); }
};
} // namespace

TEST(Configuration, AFreshInstallationReadsTheDefaults) {
    FreshSettings settings;
    using K = ConfigPersistanceKeys;
    const std::pair<K, double> expected[] = {
        {K::delayFeedback, 0.2},
        {K::delayLowPass, 15000},
        {K::delayTime, 0.5},
        {K::delayDryWetMix, 0.5},
        {K::customReverbMinDelay, 0.5},
        {K::customReverbMaxDelay, 0.5},
        {K::customReverbRandomizations, 500},
        {K::customReverbDelayAt0Hz, 10},
        {K::customReverbDelayAtNyquist, 10},
        {K::customReverbDryWetMix, 0.5},
        {K::presetReverbDryWetMix, 0.5},
        {K::presetFilterIdentifier, 0},
    };
    // The preset identifier is a text setting, yet it can be read as a number and then gives 0.
    // The reverse holds below, where a numeric key read as text gives an empty string and not
    // "0.2".
    for (const auto& [key, value] : expected) {
        EXPECT_DOUBLE_EQ(Configuration::getLast(key), value) << storedKey(key);
    }
    EXPECT_EQ(Configuration::getLastString(K::presetFilterIdentifier), "smallroom");
    EXPECT_EQ(Configuration::getLastString(K::delayFeedback), "");
    // The twelve keys have raw values 0 to 11, so 12 and -1 are the nearest values outside on
    // either side.
    EXPECT_FALSE(configPersistanceKeyFromRaw(12));
    EXPECT_FALSE(configPersistanceKeyFromRaw(-1));
    EXPECT_EQ(configPersistanceKeyFromRaw(11), K::presetFilterIdentifier);
}

TEST(Configuration, StoredValuesWinUnlessTheyAreOfTheWrongKindOrEmpty) {
    FreshSettings settings;
    using K = ConfigPersistanceKeys;
    Configuration::setLast(0.75, K::delayFeedback);
    // Written past Configuration, under the same key, to store a kind its own setter for numbers
    // would not. The text is passed over for the default 0.5, while the integer 9000 below is
    // accepted as a number.
    UserDefaults::standard().setString(storedKey(K::delayTime), "not a number");
    UserDefaults::standard().setInteger(storedKey(K::delayLowPass), 9000);
    Configuration::setLastString("", K::presetFilterIdentifier);
    EXPECT_DOUBLE_EQ(Configuration::getLast(K::delayFeedback), 0.75);
    EXPECT_DOUBLE_EQ(Configuration::getLast(K::delayTime), 0.5);
    EXPECT_DOUBLE_EQ(Configuration::getLast(K::delayLowPass), 9000);
    EXPECT_EQ(Configuration::getLastString(K::presetFilterIdentifier), "smallroom");
    Configuration::setLastString("plate", K::presetFilterIdentifier);
    EXPECT_EQ(Configuration::getLastString(K::presetFilterIdentifier), "plate");
    // Spells the key out instead of calling storedKey, so that renaming it fails here. Under a new
    // name, presets that users have already saved would no longer be found.
    EXPECT_EQ(UserDefaults::standard().stringForKey("ConfigPersistanceKeysPresetFilterIdentifier"), "plate");
}

TEST(Configuration, TutorialFlagNeedsAStoredTrueBoolean) {
    FreshSettings settings;
    EXPECT_FALSE(Configuration::didShowTutorial());
    // A stored value is not enough: text in place of a boolean still reads as not shown.
    UserDefaults::standard().setString("didShowTutorial", "yes");
    EXPECT_FALSE(Configuration::didShowTutorial());
    Configuration::setDidShowTutorial(true);
    EXPECT_TRUE(Configuration::didShowTutorial());
}

TEST(Configuration, BackendKeyComesFromTheEnvironmentAtRunTime) {
    FreshSettings settings;
    // Removes any key set on the machine running the test. The later change is seen by the next
    // call, which shows the value is not kept from the first read.
    unsetenv("VELMORA_BACKEND_KEY");
    EXPECT_EQ(Configuration::backendKey(), "");
    setenv("VELMORA_BACKEND_KEY", "test-key", 1);
    EXPECT_EQ(Configuration::backendKey(), "test-key");
    unsetenv("VELMORA_BACKEND_KEY");
}

TEST(ReverbPresets, TableHoldsSeventeenEntriesInDisplayOrder) {
    const auto presets = reverbPresets();
    // Stops the test on a wrong size, as the fixed positions read below would otherwise run past
    // the end of a shorter table.
    ASSERT_EQ(presets.size(), 17u);
    EXPECT_EQ(presets.front().identifier, "smallroom");
    EXPECT_EQ(presets.front().factoryPreset, AudioGraph::AVAudioUnitReverbPreset::smallRoom);
    EXPECT_EQ(presets[5].identifier, "largeRoom2");
    EXPECT_EQ(presets[5].factoryPreset, AudioGraph::AVAudioUnitReverbPreset::largeRoom2);

    int reverb2Entries = 0;
    for (size_t i = 0; i < presets.size(); ++i) {
        const auto& preset = presets[i];
        // Holds in both directions: a simple preset must have a factory preset, and a preset of
        // another type must not.
        EXPECT_EQ(preset.factoryPreset.has_value(), preset.reverbType == ReverbType::simple)
            << preset.identifier;
        if (preset.reverbType == ReverbType::reverb2) {
            ++reverb2Entries;
            EXPECT_EQ(i, 15u);
            EXPECT_DOUBLE_EQ(preset.reverbSettings[0]->value, 20);
            EXPECT_DOUBLE_EQ(preset.reverbSettings[1]->value, 4.4);
        }
        for (const auto& config : preset.reverbSettings) {
            // A feedback range reaching above 1 lets the sound grow with each repeat, so one
            // preset alone may offer it.
            if (config->type == ReverbSettingType::feedback && config->maxValue > 1) {
                EXPECT_EQ(preset.identifier, "underwater");
            }
        }
    }
    // Without this count, the checks on position 15 and its values would pass unnoticed if the
    // table had no such entry.
    EXPECT_EQ(reverb2Entries, 1);
    EXPECT_EQ(presets.back().identifier, "underwater");
    EXPECT_DOUBLE_EQ(presets.back().reverbSettings[1]->value, 1603);
}

// The search differs from the stored "smallroom" only in its capital R and must find nothing, so a
// saved identifier has to keep its exact spelling.
TEST(ReverbPresets, IdentifiersCompareExactlyAndConfigsAreFreshPerCall) {
    const auto first = reverbPresets();
    const auto second = reverbPresets();
    const auto found =
        std::find_if(first.begin(), first.end(), [](const auto& p) { return p.identifier == "smallRoom"; });
    EXPECT_EQ(found, first.end());
    // Equal values in separate objects: adjusting a setting in one returned table leaves the other
    // at its starting value.
    EXPECT_NE(first[1].reverbSettings[0].get(), second[1].reverbSettings[0].get());
    EXPECT_DOUBLE_EQ(first[1].reverbSettings[0]->value, second[1].reverbSettings[0]->value);
}
