/*
 * Pins down the preset list and the gain rule that intensity applies to it.
 * FilterConstructor::buildFilters supplies the presets, whose order matters because several checks
 * go by index: 0 is the custom preset and 2 is Voiceover. slotPattern turns a preset's bands into
 * a string that can be compared with a table row. The last test looks presets up by identifier
 * instead and passes their bands to bandGainAtIntensity.
 */
#include "MasteringModel/Presets/FilterConstructor.h"
#include "MasteringModel/Presets/Intensity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace MasteringModel;

namespace {

// The slots a preset uses, one letter per slot in processing order ('-' when absent).
std::string slotPattern(const Filter& preset) {
    std::string pattern;
    // Matched to kBandSlots by index, so a new or moved slot needs the same change here.
    // Lower-case a to d are the four peaking bands, S is the high shelf and P the low-pass, unlike
    // the letters in the chain tests.
    const char letters[] = "HLabcdSP";
    for (size_t i = 0; i < kBandSlots.size(); ++i) {
        pattern += preset.band(kBandSlots[i]) ? letters[i] : '-';
    }
    return pattern;
}

} // namespace

TEST(FilterConstructor, BuildsTheEighteenPresetsInListOrder) {
    struct Expected {
        const char* identifier;
        const char* title;
        const char* image;
        const char* slots;
    };
    const std::vector<Expected> expected = {
        {"custom", "Custom EQ", "", "-Labcd S-"},
        {"podcasts", "Podcasts", "Dangerous MASTER", "H-abcd-P"},
        {"voiceover", "Voiceover", "greengear", "H-ab---P"},
        {"rock", "Rock", "blackBox", "H-abc-S-"},
        {"folk", "Folk", "Avalon_Design_VT_747", "H-a---S-"},
        {"blues", "Blues", "Crane Song", "H-a---S-"},
        {"classical", "Classical", "culturevulturemasteringplus", "H-a---S-"},
        {"country", "Country", "EMI RS", "H-a---S-"},
        {"hiphop", "Hip Hop", "HM2 Nail", "--abc---"},
        {"electronic", "Electronic", "Manley MNU", "H-a---S-"},
        {"jazz", "Jazz", "maselec-mea-2-mastering-eq", "H-a-----"},
        {"LoFi", "LoFi", "lofi-eq", "H-ab---P"},
        {"Heavy Metal", "Heavy Metal", "heavymetal-eq", "--ab---P"},
        {"latin", "Latin", "Prism Sound", "H-ab--S-"},
        {"newage", "New Age", "purpleRain", "H-a---S-"},
        {"phonk", "Phonk", "phonk-eq", "H-ab---P"},
        {"pop", "Pop", "spectra_sonics_v610", "H-ab--S-"},
        {"rbsoul", "R&B / Soul", "TubeTechEQ1AM", "H-ab--S-"},
    };
    const auto presets = FilterConstructor::buildFilters();
    ASSERT_EQ(presets.size(), expected.size());
    for (size_t i = 0; i < presets.size(); ++i) {
        SCOPED_TRACE(expected[i].identifier);
        EXPECT_EQ(presets[i]->identifier, expected[i].identifier);
        EXPECT_EQ(presets[i]->title, expected[i].title);
        EXPECT_EQ(presets[i]->image, expected[i].image);
        std::string slots = expected[i].slots;
        // The custom row is written with a space, which must go before comparing: "-Labcd S-"
        // becomes "-LabcdS-", one character per slot.
        std::erase(slots, ' ');
        EXPECT_EQ(slotPattern(*presets[i]), slots);
        // Holds for the custom preset at index 0 and for no other.
        EXPECT_EQ(presets[i]->convertDBtoGain, i == 0);
        EXPECT_FALSE(presets[i]->useLimiter);
        EXPECT_TRUE(presets[i]->subtitle.empty());
        for (auto slot : kBandSlots) {
            if (const auto& band = presets[i]->band(slot)) {
                EXPECT_TRUE(band->enabled);
                // A new band starts with both gains equal, so originalG records the preset's own
                // value.
                EXPECT_EQ(band->originalG, band->gain);
                // The custom preset has narrower ranges for its bands, checked in the next test.
                if (i > 0) {
                    EXPECT_EQ(band->minFrequencyRange, 0);
                    EXPECT_EQ(band->maxFrequencyRange, 100000);
                }
            }
        }
    }
}

TEST(FilterConstructor, CustomPresetHasTheEditorDefaultsAndRanges) {
    const auto custom = FilterConstructor::buildFilters().front();
    // These three arrays run parallel to kEditableBandSlots: low shelf, four peaking bands, high
    // shelf. A slot added there needs an entry in each, or the loop reads past their ends.
    const double frequencies[] = {50, 90, 350, 2500, 7000, 10000};
    const double minima[] = {20, 20, 20, 500, 1000, 20};
    const double maxima[] = {1000, 500, 1000, 5000, 20000, 20000};
    for (size_t k = 0; k < kEditableBandSlots.size(); ++k) {
        const auto& band = custom->band(kEditableBandSlots[k]);
        ASSERT_TRUE(band);
        EXPECT_EQ(band->frequency, frequencies[k]);
        EXPECT_EQ(band->gain, 0);
        EXPECT_DOUBLE_EQ(band->q, 0.8);
        EXPECT_EQ(band->minFrequencyRange, minima[k]);
        EXPECT_EQ(band->maxFrequencyRange, maxima[k]);
    }
}

TEST(FilterConstructor, EveryCallMakesNewPresetsAndLocalisesVoiceover) {
    auto first = FilterConstructor::buildFilters();
    // The brackets make it visible which titles went through the translation function.
    auto second = FilterConstructor::buildFilters([](const std::string& key) { return "[" + key + "]"; });
    // Compares the pointers, not the contents. The gain change below then shows that the bands are
    // not shared between calls either.
    EXPECT_NE(first[0], second[0]);
    first[0]->lowShelfProperties->gain = 4;
    EXPECT_EQ(second[0]->lowShelfProperties->gain, 0);
    EXPECT_EQ(first[2]->title, "Voiceover");
    EXPECT_EQ(second[2]->title, "[Voiceover]");
}

TEST(Intensity, BandGainsFollowExplicitGainsThenThePeakingRule) {
    const auto presets = FilterConstructor::buildFilters();
    auto find = [&](const std::string& identifier) {
        for (const auto& preset : presets) {
            if (preset->identifier == identifier) {
                return preset;
            }
        }
        // An unknown identifier gives an empty pointer, which the loop below would dereference, so
        // the cases must name presets that exist.
        return std::shared_ptr<Filter>();
    };
    struct Case {
        const char* preset;
        BandSlot slot;
        double atIntensity[3];
    };
    // Rock's first peaking band has gain 4, giving 4 x 0.5 = 2, then 4, then 4 x 2 = 8. Heavy
    // Metal's first band also gives 4 in the middle but 6 at the top, which the factors cannot
    // produce: its gains are explicit for each intensity.
    const Case cases[] = {
        {"LoFi", BandSlot::peaking1, {0, 2.5, 5}},
        {"LoFi", BandSlot::peaking2, {0, 2.5, 5}},
        {"Heavy Metal", BandSlot::peaking1, {2, 4, 6}},
        {"Heavy Metal", BandSlot::peaking2, {-3, -5, -7}},
        {"phonk", BandSlot::peaking1, {0, 0, 0}},
        {"phonk", BandSlot::peaking2, {3, 5, 7}},
        {"rock", BandSlot::peaking1, {2, 4, 8}}, // peaking: x0.5, x1, x2
        {"rock", BandSlot::peaking2, {-2.5, -5, -10}},
        {"rock", BandSlot::highShelf, {1, 1, 1}}, // shelves keep their gain
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " slot " + std::to_string(int(c.slot)));
        // The pointer from find is a temporary, but presets still owns the filter, so the band
        // outlives this statement.
        const auto& band = find(c.preset)->band(c.slot);
        ASSERT_TRUE(band);
        // Intensities count from 1, the expected gains from index 0.
        for (int intensity = 1; intensity <= 3; ++intensity) {
            EXPECT_DOUBLE_EQ(bandGainAtIntensity(*band, c.slot, intensity), c.atIntensity[intensity - 1]);
        }
    }
}
