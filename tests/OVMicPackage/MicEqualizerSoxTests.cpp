/*
 * Checks the equalizer by sending a single impulse through it and measuring the frequency response
 * of what comes out. One test gives sox the same impulse and the same bands, through raw float
 * files in a scratch folder, and compares the two responses across the audible range. The other
 * needs no outside program: it checks known gains at known frequencies and that a profile without
 * bands changes nothing.
 */
#include "OVMicPackage/MicEqualizer.h"
#include "OVMicPackage/MicProfiles.h"

#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <numbers>
#include <sstream>
#include <vector>

using namespace OVMicPackage;

namespace {

// The sox command spells out the same rate as text, so both have to change together.
constexpr double sampleRate = 48000;
// 65536 samples are about 1.37 seconds at this rate; whatever a filter still rings after that is
// left out of the measurement.
constexpr size_t length = 1 << 16;
// Small enough that no band lifts the response past full scale inside sox's integer path.
constexpr float impulseHeight = 0.125f;

std::vector<float> impulse() {
    std::vector<float> signal(length, 0.0f);
    signal[0] = impulseHeight;
    return signal;
}

// Headerless 32-bit floats in the machine's own byte order, which is what sox is told to expect
// with "-t f32".
void writeRaw(const std::filesystem::path& path, const std::vector<float>& samples) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
}

std::vector<float> readRaw(const std::filesystem::path& path) {
    // Opening at the end makes tellg give the file's size; the seek back to the start must come
    // before the read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<float> samples(size_t(in.tellg()) / sizeof(float));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
    return samples;
}

// sox's effects for the profile's bands: its shelves take a Q as their width like ours.
std::string soxEffects(const Mic& mic) {
    std::ostringstream effects;
    // sox wants the gain first for its shelves but last for "equalizer". MoreBass, with 100 Hz,
    // gain 6 and q 0.6, becomes " equalizer 100 0.6q 6". An absent band adds nothing, so a
    // bandless profile yields an empty string.
    auto band = [&](const char* effect, const std::optional<MicProperties>& p, bool gainFirst) {
        if (!p)
            return;
        effects << ' ' << effect << ' ';
        if (gainFirst)
            effects << p->gain << ' ' << p->frequency << ' ' << p->q << 'q';
        else
            effects << p->frequency << ' ' << p->q << "q " << p->gain;
    };
    band("bass", mic.lowShelfProperties, true);
    for (const auto* peak :
         {&mic.peakingProperties1, &mic.peakingProperties2, &mic.peakingProperties3, &mic.peakingProperties4})
        band("equalizer", *peak, false);
    band("treble", mic.highShelfProperties, true);
    return effects.str();
}

// The response in dB at `frequency` of an impulse response to an impulse of `impulseHeight`.
double responseDb(const std::vector<float>& response, double frequency) {
    // Evaluates the Fourier sum at one exact frequency, so probes need not fall on the bins of a
    // transform. An untouched impulse sums to 0.125 and gives 0 dB; doubling it gives about 6.02
    // dB.
    const double w = 2 * std::numbers::pi * frequency / sampleRate;
    std::complex<double> sum = 0;
    for (size_t n = 0; n < response.size(); ++n)
        sum += double(response[n]) * std::polar(1.0, -w * double(n));
    return 20 * std::log10(std::abs(sum) / impulseHeight);
}

std::vector<double> probeFrequencies() {
    std::vector<double> frequencies;
    // Gives 60 probes, the last near 18.2 kHz, since the next step would be 20480 Hz.
    for (double f = 20; f <= 20000; f *= std::pow(2.0, 1.0 / 6)) // sixth-octave steps
        frequencies.push_back(f);
    return frequencies;
}

std::vector<Mic::Ref> everyProfile() {
    auto mics = Mic::allMics(MicInstrument::generic, true);
    mics.push_back(std::make_shared<TVCountryManB6>());
    mics.push_back(std::make_shared<TVSenheiserMKH416>());
    return mics;
}

TEST(MicEqualizerSox, EveryProfileRespondsAsSoxDoesForTheSameBands) {
    TestSupport::ScratchFolder scratch(false);
    const auto input = scratch / "impulse.raw";
    const auto output = scratch / "sox.raw";
    writeRaw(input, impulse());
    const auto frequencies = probeFrequencies();
    for (const auto& mic : everyProfile()) {
        SCOPED_TRACE(mic->shortname + ":" + soxEffects(*mic));
        std::vector<float> ours = impulse();
        MicEqualizer(*mic, sampleRate).process(ours.data(), ours.size());
        const auto result =
            TestSupport::runCommand("sox -D -V1 -t f32 -r 48000 -c 1 " + TestSupport::shellQuoted(input) +
                                    " -t f32 " + TestSupport::shellQuoted(output) + soxEffects(*mic));
        // The output path is reused for each profile, so a failed run must stop here before an
        // earlier profile's result is read.
        ASSERT_EQ(result.status, 0);
        const auto theirs = readRaw(output);
        ASSERT_EQ(theirs.size(), ours.size());
        double largest = 0;
        for (const double f : frequencies) {
            const double difference = responseDb(ours, f) - responseDb(theirs, f);
            EXPECT_LT(std::abs(difference), 0.1) << f << " Hz";
            largest = std::max(largest, std::abs(responseDb(ours, f)));
        }
        // Profiles with a band that lifts or cuts do shape the sound.
        if (mic->peakingProperties1 && mic->peakingProperties1->gain != 0) {
            // Agreement alone would also hold if both sides passed the sound through unchanged, so
            // some probe has to move by more than 1 dB.
            EXPECT_GT(largest, 1.0);
        }
    }
}

TEST(MicEqualizerSox, APeakingBandReachesItsGainAtItsCentreAndABandlessProfilePassesSoundThrough) {
    struct Case {
        Mic::Ref mic;
        double frequency, gainDb;
    };
    // The tone filters have one band each. TVSGA also has two shelves, so its 13.4 dB is the
    // response of the three bands together.
    const Case cases[] = {{std::make_shared<MoreBass>(), 100, 6},
                          {std::make_shared<LessBass>(), 100, -6},
                          {std::make_shared<MoreHighs>(), 1000, 6},
                          {std::make_shared<LessHighs>(), 1000, -6},
                          {std::make_shared<TVSGA>(), 1500, 13.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mic->shortname);
        std::vector<float> response = impulse();
        MicEqualizer(*c.mic, sampleRate).process(response.data(), response.size());
        EXPECT_NEAR(responseDb(response, c.frequency), c.gainDb, 0.05);
    }
    // The explicit Mic::Ref conversions give the braced list a single element type, which
    // range-for needs.
    for (const Mic::Ref& flat : {Mic::Ref(std::make_shared<NoMic>()), Mic::Ref(std::make_shared<TVSM58>())}) {
        MicEqualizer equalizer(*flat, sampleRate);
        EXPECT_EQ(equalizer.sectionCount(), 0u);
        std::vector<float> response = impulse();
        equalizer.process(response.data(), response.size());
        // Exact equality, not a tolerance: with no sections the samples must come back unaltered.
        EXPECT_EQ(response, impulse());
    }
}

} // namespace
