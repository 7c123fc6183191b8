/*
 * These tests hold BiquadSection against two independent references, a closed-form magnitude and
 * the sox program, then check its limits and how it behaves while parameters move. One settings
 * table drives both comparisons: makeSection turns a row into a prepared section,
 * cookbookMagnitude gives that row's expected gain, and the row's text becomes the sox effect. The
 * remaining tests build their own settings and look at clamping, unity gain, extreme values and
 * frequency changes between blocks. Sections filter in place, so tests that need the input later
 * process a copy.
 */
#include "AudioGraph/DSP/BiquadSection.h"
#include "EffectSignals.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

using AudioGraph::DSP::BiquadSection;
using Biquads::BiquadKind;
using namespace EffectSignals;

namespace {

// Also the rate of the analog formula below. The sox command spells out 48000 itself, so the two
// have to change together.
constexpr double rate = 48000;

// One section, described for both references. The gain here is linear while the sox text carries
// it in dB, so 2.0 goes with 6.0205999, which is 20 · log10(2).
struct Setting {
    BiquadKind kind;
    float frequency;
    float gain;      // linear, for shelves and peaking
    float q;         // for shelves and peaking
    float resonance; // dB, for the filters
    const char* sox; // the same section as a sox effect
};

// Each call gives a new section, so no filter memory passes from one setting or test frequency to
// the next. Every parameter is set before prepare, and a section has to be prepared before run()
// is used on it.
std::unique_ptr<BiquadSection> makeSection(const Setting& s) {
    auto section = std::make_unique<BiquadSection>(s.kind);
    section->setFrequency(s.frequency);
    section->setGain(s.gain);
    section->setQ(s.q);
    section->setResonance(s.resonance);
    section->prepare(rate, 512);
    return section;
}

// The analog prototype of each cookbook section at the pre-warped frequency: the digital section's
// magnitude must equal it exactly.
double cookbookMagnitude(const Setting& s, double f) {
    // Frequency relative to the cut-off or centre, both warped by the tangent, so omega is 1 at
    // s.frequency. The formulas need f below half the rate, where the tangent has its pole.
    const double omega =
        std::tan(std::numbers::pi * f / rate) / std::tan(std::numbers::pi * s.frequency / rate);
    const double o2 = omega * omega;
    if (s.kind == BiquadKind::lowPass || s.kind == BiquadKind::highPass) {
        // Resonance is in dB relative to the Butterworth Q of 1/√2. At 0 dB and omega 1, den is
        // 1/q² = 2 and the magnitude is √½, about -3 dB; at 6 dB, q is 1.4108, the width given to
        // sox in the second row.
        const double q = std::pow(10.0, s.resonance / 20.0) / std::sqrt(2.0);
        const double den = (1 - o2) * (1 - o2) + o2 / (q * q);
        return std::sqrt((s.kind == BiquadKind::lowPass ? 1.0 : o2 * o2) / den);
    }
    // A is the square root of the gain because the formulas reach A² at full effect. For peaking
    // at omega 1 the ratio is (A²/q²) / (1/(A²q²)) = A⁴, whose root is A², the gain itself.
    const double A = std::sqrt(s.gain), q = s.q;
    if (s.kind == BiquadKind::peaking) {
        const double num = (1 - o2) * (1 - o2) + o2 * A * A / (q * q);
        const double den = (1 - o2) * (1 - o2) + o2 / (A * A * q * q);
        return std::sqrt(num / den);
    }
    // The two shelves share these terms and differ in which one is divided by the other. For a low
    // shelf at omega 0, low is A² and high is 1, giving A · A = gain; far above the corner the
    // ratio tends to 1/A² and the result to 1. At omega 1 both terms are equal, which leaves A,
    // half the boost in dB.
    const double mid = A * o2 / (q * q);
    const double low = (A - o2) * (A - o2) + mid, high = (1 - A * o2) * (1 - A * o2) + mid;
    return A * std::sqrt(s.kind == BiquadKind::lowShelf ? low / high : high / low);
}

// For the two filter kinds the sox width is 10^(resonance/20)/√2 and the 0.707 column plays no
// part in the expected value. In the shelf effects sox takes the gain first, in equalizer it takes
// it last.
const Setting settings[] = {
    {BiquadKind::highPass, 120, 1, 0.707f, 0, "highpass 120 0.70710678q"},
    {BiquadKind::highPass, 30, 1, 0.707f, 6, "highpass 30 1.41081351q"},
    {BiquadKind::lowPass, 8000, 1, 0.707f, 0, "lowpass 8000 0.70710678q"},
    {BiquadKind::lowPass, 15000, 1, 0.707f, -6, "lowpass 15000 0.35439513q"},
    {BiquadKind::lowShelf, 100, 2.0f, 0.707f, 0, "bass 6.0205999 100 0.707q"},
    {BiquadKind::lowShelf, 250, 0.5f, 1.2f, 0, "bass -6.0205999 250 1.2q"},
    {BiquadKind::peaking, 1000, 2.0f, 1.0f, 0, "equalizer 1000 1q 6.0205999"},
    {BiquadKind::peaking, 3500, 0.25f, 2.0f, 0, "equalizer 3500 2q -12.0411998"},
    {BiquadKind::highShelf, 8000, 1.5f, 0.707f, 0, "treble 3.5218252 8000 0.707q"},
    {BiquadKind::highShelf, 5000, 0.7f, 0.5f, 0, "treble -3.0980392 5000 0.5q"},
};

std::string describe(const Setting& s) {
    return s.sox;
}

} // namespace

TEST(BiquadDSPTests, MagnitudeMatchesTheCookbookSectionAtSeveralFrequencies) {
    for (const Setting& s : settings) {
        for (double f : {40.0, 200.0, 1000.0, 3000.0, 9000.0, 17000.0}) {
            auto section = makeSection(s);
            // Two seconds are rendered and only the second one is measured, so the start-up
            // transient has a full second to die away.
            Stereo signal = sine(f, rate, size_t(2 * rate));
            run(*section, signal);
            // The frequencies are whole numbers of Hz, so one second holds whole periods as
            // amplitudeAt requires. Dividing by 0.5, the default amplitude of sine(), turns the
            // measured level into a gain.
            const double measured = amplitudeAt(signal.left, f, rate, size_t(rate), size_t(rate)) / 0.5;
            const double expected = cookbookMagnitude(s, f);
            EXPECT_NEAR(20 * std::log10(measured), 20 * std::log10(expected), 0.05)
                << describe(s) << " at " << f << " Hz";
            // sine() writes the same samples to both channels, so equal filtering must give
            // bitwise equal outputs.
            EXPECT_EQ(signal.left, signal.right);
        }
    }
}

TEST(BiquadDSPTests, ProcessedNoiseMatchesSox) {
    TestSupport::ScratchFolder scratch(false);
    // The low level leaves headroom for the boosts, since sox clips at full scale.
    const Stereo input = noise(size_t(rate / 2), 0.25);
    std::vector<float> interleaved;
    for (size_t i = 0; i < input.frames(); ++i)
        interleaved.insert(interleaved.end(), {input.left[i], input.right[i]});
    const auto in = scratch / "in.raw", out = scratch / "out.raw";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // sox opens the file. The factor 4 is the size of one 32-bit float.
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(interleaved.data()), interleaved.size() * 4);

    for (const Setting& s : settings) {
        std::ostringstream command;
        // Raw files have no header, so the input's format, rate and channel count must be given
        // here and match what was written above.
        command << "sox -V1 -t f32 -r 48000 -c 2 '" << in.string() << "' -t f32 '" << out.string() << "' "
                << s.sox;
        ASSERT_EQ(std::system(command.str().c_str()), 0) << command.str();
        // Sized from the input and filled with zeros, so a shorter result from sox shows up as a
        // large difference instead of reading past the end.
        std::vector<float> theirs(interleaved.size());
        std::ifstream(out, std::ios::binary).read(reinterpret_cast<char*>(theirs.data()), theirs.size() * 4);

        auto section = makeSection(s);
        Stereo ours = input;
        run(*section, ours);
        double sum = 0;
        for (size_t i = 0; i < ours.frames(); ++i) {
            sum += std::pow(ours.left[i] - theirs[2 * i], 2) + std::pow(ours.right[i] - theirs[2 * i + 1], 2);
        }
        // Root mean square difference over both channels, hence twice the frame count. The limit
        // of 1e-4 is -80 dB relative to full scale.
        EXPECT_LT(std::sqrt(sum / (2.0 * ours.frames())), 1e-4) << describe(s);
    }
}

// With a gain of 1, A is 1 and the numerator and denominator of each equaliser formula coincide,
// so the signal must come back unchanged apart from rounding.
TEST(BiquadDSPTests, UnityEqualisersAreTransparent) {
    const Stereo input = noise(20000, 0.5);
    for (BiquadKind kind : {BiquadKind::lowShelf, BiquadKind::peaking, BiquadKind::highShelf}) {
        auto section = makeSection({kind, 440, 1.0f, 0.707f, 0, ""});
        Stereo output = input;
        run(*section, output);
        for (size_t i = 0; i < input.frames(); ++i)
            ASSERT_NEAR(output.left[i], input.left[i], 1e-6);
    }
}

// The getters return the clamped value, not the one passed in. The default frequency and the upper
// limit depend on the kind: 6900 and 22050 for the high-pass, 1000 and 20000 for peaking.
TEST(BiquadDSPTests, ParametersClampToTheirRanges) {
    BiquadSection filter(BiquadKind::highPass);
    EXPECT_EQ(filter.frequency(), 6900.0f);
    filter.setFrequency(5);
    EXPECT_EQ(filter.frequency(), 10.0f);
    filter.setFrequency(30000);
    EXPECT_EQ(filter.frequency(), 22050.0f);
    filter.setResonance(50);
    EXPECT_EQ(filter.resonance(), 40.0f);

    BiquadSection equaliser(BiquadKind::peaking);
    EXPECT_EQ(equaliser.frequency(), 1000.0f);
    equaliser.setQ(2.54f); // a preset Q above the range acts as 2
    EXPECT_EQ(equaliser.q(), 2.0f);
    equaliser.setGain(12);
    EXPECT_EQ(equaliser.gain(), 10.0f);
    equaliser.setFrequency(20001);
    EXPECT_EQ(equaliser.frequency(), 20000.0f);
}

TEST(BiquadDSPTests, ExtremeSettingsStayStableAndChangesGlideWithoutSteps) {
    // Gain 0, Q 0 and cut-offs at the ends of the ranges give finite, bounded output.
    for (auto [kind, frequency, gain, q, resonance] :
         {std::tuple{BiquadKind::peaking, 12.0f, 0.0f, 0.0f, 0.0f},
          {BiquadKind::lowShelf, 20000.0f, 10.0f, 0.0f, 0.0f},
          {BiquadKind::lowPass, 22050.0f, 1.0f, 1.0f, 40.0f},
          {BiquadKind::highPass, 10.0f, 1.0f, 1.0f, -20.0f}}) {
        auto section = makeSection({kind, frequency, gain, q, resonance, ""});
        Stereo signal = noise(size_t(rate), 0.5);
        run(*section, signal);
        for (float v : signal.left)
            ASSERT_TRUE(std::isfinite(v) && std::abs(v) < 1e4);
    }
    // A sweep of the cut-off while a sine plays moves the output without a jump.
    auto section = makeSection({BiquadKind::lowPass, 200, 1, 0.707f, 0, ""});
    // A whole number of 256-frame blocks, so the loop below can process full blocks without a
    // shorter last one.
    Stereo signal = sine(100, rate, 256 * 180);
    for (size_t done = 0; done < signal.frames(); done += 256) {
        // The target alternates with every block: 8000 at frame 0, 200 at 256, 8000 again at 512.
        section->setFrequency(done % 512 ? 200.0f : 8000.0f);
        section->process(signal.left.data() + done, signal.right.data() + done, 256);
    }
    double largestStep = 0;
    // Neighbours are compared across block boundaries too, which is where a sudden change of
    // coefficients would show.
    for (size_t i = 1; i < signal.frames(); ++i)
        largestStep = std::max(largestStep, double(std::abs(signal.left[i] - signal.left[i - 1])));
    EXPECT_LT(largestStep, 0.02); // a 100 Hz sine of amplitude 0.5 moves at most 0.0065 per frame
}

TEST(BiquadDSPTests, AFrequencyDraggedAcrossTheRangeNeverRingsAboveTheInput) {
    // A custom band at Q 2 and +5 dB whose frequency jumps between blocks, as a fast drag in the
    // equaliser editor does: the output of noise peaking at 0.5 stays within four times the input's
    // peak times the band's boost.
    const float boost = std::pow(10.0f, 5.0f / 20.0f);
    for (BiquadKind kind : {BiquadKind::lowShelf, BiquadKind::peaking, BiquadKind::highShelf}) {
        for (auto [from, to] : {std::pair{20000.0f, 12.0f}, {12.0f, 20000.0f}, {20000.0f, 1000.0f}}) {
            for (uint32_t block : {1u, 64u, 512u}) {
                SCOPED_TRACE(testing::Message()
                             << int(kind) << ": " << from << " to " << to << " Hz in blocks of " << block);
                auto section = makeSection({kind, from, boost, 2, 0, ""});
                Stereo signal = noise(size_t(rate / 4), 0.5);
                BiquadSection* sections[] = {section.get()};
                for (size_t done = 0; done + block <= signal.frames(); done += block) {
                    // Rounds the midpoint down to a block start, so the equality holds exactly
                    // once. With 12000 frames and blocks of 512 that is 11 · 512 = 5632.
                    if (done == signal.frames() / 2 / block * block)
                        section->setFrequency(to);
                    BiquadSection::processCascade(sections, 1, signal.left.data() + done,
                                                  signal.right.data() + done, block);
                }
                float peak = 0;
                for (const auto* channel : {&signal.left, &signal.right})
                    for (float v : *channel)
                        peak = std::max(peak, std::abs(v));
                // The boost is about 1.78, so the limit is about 3.56. Frames after the last whole
                // block keep the raw noise, which is at most 0.5 and cannot raise the peak.
                EXPECT_LT(peak, 4 * 0.5f * boost);
            }
        }
    }
}
