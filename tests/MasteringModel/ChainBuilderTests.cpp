/*
 * Builds filter chains from presets with buildFilterChain and checks what comes out. The presets
 * come from FilterConstructor::buildFilters, and kinds() reduces a chain to a string of letters,
 * so one comparison covers the filters' types, number and order. The second test alters a preset
 * before building, to show that a disabled band and a band at frequency 0 still take their places
 * in the chain.
 */
#include "MasteringModel/Biquads/BQFilters.h"
#include "MasteringModel/Biquads/FilterChainBuilder.h"
#include "MasteringModel/Presets/FilterConstructor.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

using namespace MasteringModel;
using MasteringModel::Filter;

namespace {

// One letter per filter kind: H high-pass, L low shelf, P peaking, S high shelf, O low-pass.
std::string kinds(const FilterList& chain) {
    std::string letters;
    for (const auto& filter : chain) {
        // Dereferencing gives the dynamic type. The match is exact, so a class derived from one of
        // these five would come out as '?'.
        const auto& kind = typeid(*filter);
        letters += kind == typeid(BQHighpassFilter)       ? 'H'
                   : kind == typeid(BQLowShelvingFilter)  ? 'L'
                   : kind == typeid(BQPeakingEQFilter)    ? 'P'
                   : kind == typeid(BQHighShelvingFilter) ? 'S'
                   : kind == typeid(BQLowpassFilter)      ? 'O'
                                                          : '?';
    }
    return letters;
}

} // namespace

TEST(ChainBuilder, BuildsOneConfiguredFilterPerPresentBandInSlotOrder) {
    const auto presets = MasteringModel::FilterConstructor::buildFilters();
    struct Case {
        size_t index;
        const char* kinds;
    };
    const Case cases[] = {{0, "LPPPPS"}, {1, "HPPPPO"}, {8, "PPP"}, {3, "HPPPS"}, {12, "PPO"}};
    for (const auto& c : cases) {
        const auto chain = buildFilterChain(*presets[c.index], 44100);
        EXPECT_EQ(kinds(chain), c.kinds) << presets[c.index]->identifier;
        for (const auto& filter : chain) {
            EXPECT_EQ(filter->G(), filter->originalG());
            EXPECT_NE(filter->coefficients()[0], 0) << "coefficients computed";
        }
    }
    const auto custom = buildFilterChain(*presets[0], 44100);
    // A float holds these whole numbers exactly, so they compare with EXPECT_EQ; 0.8 has no exact
    // binary form and needs EXPECT_FLOAT_EQ.
    const float frequencies[] = {50, 90, 350, 2500, 7000, 10000};
    for (size_t i = 0; i < custom.size(); ++i) {
        EXPECT_EQ(custom[i]->frequency(), frequencies[i]);
        EXPECT_FLOAT_EQ(custom[i]->Q(), 0.8f);
        EXPECT_EQ(custom[i]->G(), 0);
    }
    const auto rock = buildFilterChain(*presets[3], 44100);
    EXPECT_EQ(rock[2]->G(), -5);
    EXPECT_EQ(buildFilterChain(Filter(), 44100).size(), 0u);
}

TEST(ChainBuilder, DisabledAndZeroFrequencyBandsAreKept) {
    auto custom = MasteringModel::FilterConstructor::buildFilters().front();
    custom->peakingProperties2->enabled = false;
    custom->highShelfProperties->frequency = 0;
    const auto chain = buildFilterChain(*custom, 48000);
    ASSERT_EQ(chain.size(), 6u);
    // The custom preset has no high-pass, so its low shelf is at index 0 and its peaking bands
    // follow at 1 to 4: peakingProperties2 lands at 2, the high shelf at 5.
    EXPECT_FALSE(chain[2]->enabled());
    EXPECT_TRUE(chain[1]->enabled());
    // A band at frequency 0 passes its input through rather than silencing the chain.
    const double* pass = chain[5]->coefficients();
    EXPECT_EQ(std::vector<double>(pass, pass + 5), (std::vector<double>{1, 0, 0, 0, 0}));
}
