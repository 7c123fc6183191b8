// The plug-in's filter family against the application's equaliser sections: the same preset gives
// the same sound through both, except in the shelves, whose slope term differs on purpose, and
// both guard a band that cannot be designed alike.
#include "MasteringModel/Biquads/FilterChainBuilder.h"
#include "MasteringModel/Presets/FilterConstructor.h"

#include "Biquads/BiquadDesign.h"
#include "support/ReferenceSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using Biquads::BiquadKind;
using MasteringModel::BandSlot;

namespace {

constexpr float kRate = 44100;

std::vector<float> noise(size_t frames) {
    std::vector<float> samples(frames);
    uint32_t seed = 3;
    for (auto& sample : samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = float(seed >> 8) / float(1 << 24) - 0.5f;
    }
    return samples;
}

BiquadKind kindOf(BandSlot slot) {
    switch (slot) {
    case BandSlot::highPass:
        return BiquadKind::highPass;
    case BandSlot::lowShelf:
        return BiquadKind::lowShelf;
    case BandSlot::highShelf:
        return BiquadKind::highShelf;
    case BandSlot::lowPass:
        return BiquadKind::lowPass;
    default:
        return BiquadKind::peaking;
    }
}

// The preset through the plug-in's chain.
std::vector<float> throughPluginChain(const MasteringModel::Filter& preset, std::vector<float> samples) {
    for (const auto& filter : MasteringModel::buildFilterChain(preset, kRate)) {
        filter->filterContiguousData(samples.data(), uint32_t(samples.size()), 0);
    }
    return samples;
}

// The preset through the application's sections, each shelf with the Q `shelfQ` makes of the band's.
template <typename ShelfQ>
std::vector<float> throughApplicationSections(const MasteringModel::Filter& preset,
                                              std::vector<float> samples, ShelfQ shelfQ) {
    for (BandSlot slot : MasteringModel::kBandSlots) {
        const auto& band = preset.band(slot);
        if (!band) {
            continue;
        }
        const BiquadKind kind = kindOf(slot);
        const bool shelf = kind == BiquadKind::lowShelf || kind == BiquadKind::highShelf;
        const auto c = Biquads::designBiquad(kind, kRate, band->frequency, band->gain,
                                             shelf ? shelfQ(band->q) : band->q);
        TestSupport::referenceSection(c, samples);
    }
    return samples;
}

double rmsDifference(const std::vector<float>& a, const std::vector<float>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    }
    return std::sqrt(sum / double(a.size()));
}

} // namespace

TEST(BiquadFamilies, PluginShelvesAreTheApplicationsShelvesAtTheSquareRootOfQ) {
    // The plug-in's shelves put sqrt(A/Q)·sin ω where the application's put the cookbook's
    // sqrt(A)·sin ω / Q. So a preset sounds different through the two wherever a shelf's Q is not
    // 1, and the same once the application's shelf is given the square root of the band's Q.
    const auto presets = MasteringModel::FilterConstructor::buildFilters();
    auto steepShelves = presets[0];
    steepShelves->lowShelfProperties->gain = 5;
    steepShelves->lowShelfProperties->q = 4;
    steepShelves->highShelfProperties->gain = -5;
    steepShelves->highShelfProperties->q = 0.25;
    struct Case {
        const char* name;
        const MasteringModel::Filter& preset;
        double apart;
    };
    // Apart by more than ten times what the plug-in's single-precision coefficients leave between
    // the same sections.
    const Case cases[] = {{"pop, its high shelf at Q 0.9", *presets[16], 1e-3},
                          {"custom, its shelves at Q 4 and 0.25", *steepShelves, 1e-2}};
    const auto input = noise(size_t(kRate));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plugin = throughPluginChain(c.preset, input);
        const auto sameQ = throughApplicationSections(c.preset, input, [](double q) { return q; });
        const auto rootQ = throughApplicationSections(c.preset, input, [](double q) { return std::sqrt(q); });
        EXPECT_GT(rmsDifference(plugin, sameQ), c.apart);
        EXPECT_LT(rmsDifference(plugin, rootQ), 1e-4);
    }
}

TEST(BiquadFamilies, BothPassThroughABandThatCannotBeDesignedAndTakeAGainOfNoNumberAsZeroDecibels) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double rate, frequency;
    };
    // The application's sections used to run a band at 0 Hz or below as one at 1 Hz.
    const Case passThrough[] = {{"rate 0", 0, 1000},
                                {"negative rate", -44100, 1000},
                                {"rate not a number", nan, 1000},
                                {"infinite rate", inf, 1000},
                                {"frequency 0", kRate, 0},
                                {"negative frequency", kRate, -5},
                                {"frequency -inf", kRate, -inf},
                                {"frequency not a number", kRate, nan}};
    const auto isPassThrough = [](double b0, double b1, double b2, double a1, double a2) {
        return b0 == 1 && b1 == 0 && b2 == 0 && a1 == 0 && a2 == 0;
    };
    for (BandSlot slot : MasteringModel::kBandSlots) {
        SCOPED_TRACE(int(slot));
        for (const auto& c : passThrough) {
            SCOPED_TRACE(c.name);
            const auto application = Biquads::designBiquad(kindOf(slot), c.rate, c.frequency, 3, 0.9);
            EXPECT_TRUE(isPassThrough(application.b0, application.b1, application.b2, application.a1,
                                      application.a2));
            auto filter = MasteringModel::makeBandFilter(slot, float(c.rate));
            filter->setReportsInstability(false);
            filter->setG(3);
            filter->setFrequency(float(c.frequency));
            filter->setQ(0.9f);
            const double* k = filter->coefficients();
            EXPECT_TRUE(isPassThrough(k[0], k[1], k[2], k[3], k[4]));
        }
        // The application's sections used to pass a band whose gain is not a number through.
        const auto application = Biquads::designBiquad(kindOf(slot), kRate, 1000, nan, 0.9);
        const auto atZero = Biquads::designBiquad(kindOf(slot), kRate, 1000, 0, 0.9);
        EXPECT_EQ(application.b0, atZero.b0);
        EXPECT_EQ(application.a1, atZero.a1);
        EXPECT_NE(application.a1, 0);
        auto filter = MasteringModel::makeBandFilter(slot, kRate);
        auto zero = MasteringModel::makeBandFilter(slot, kRate);
        for (auto& [f, gain] : {std::pair{filter.get(), float(nan)}, std::pair{zero.get(), 0.0f}}) {
            f->setG(gain);
            f->setFrequency(1000);
            f->setQ(0.9f);
        }
        EXPECT_EQ(filter->coefficients()[0], zero->coefficients()[0]);
        EXPECT_EQ(filter->coefficients()[3], zero->coefficients()[3]);
    }
}
