// The bundle judged by the LV2 tools: the validator, lv2info, and lv2apply against sox.
#include "MasteringModel/Presets/FilterConstructor.h"
#include "Velmora_Pro_Extension/AudioUnit/AUv3FilterParam.h"
#include "support/BuildPaths.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using MasteringModel::BandSlot;

namespace {

// Selects the plug-in for lv2info and lv2apply, and is the subject of its statements in the
// description.
const char* const kURI = "urn:velmora-pro:mastering-eq";

// Given to the tools as LV2_PATH, which replaces their usual search folders, so an installed copy
// of the plug-in is not picked up instead of the built one.
fs::path lv2Folder() {
    return TestSupport::pluginBundlesFolder();
}

// The status is the raw value from pclose, 0 for a clean exit. It stays -1 if the command could
// not be started, so a check for 0 fails then too.
struct CommandResult {
    int status = -1;
    std::string output;
};

// Error output is merged into the captured text, so a failed expectation can print what the tool
// complained about. The command goes through the shell, which is what lets callers put a variable
// assignment in front.
CommandResult run(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return result;
    }
    char chunk[4096];
    // Reads until the pipe ends before closing it, so a tool with a long listing is not held up by
    // a full pipe or cut short.
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe)) {
        result.output.append(chunk, n);
    }
    result.status = pclose(pipe);
    return result;
}

// Single quotes keep the shell from splitting a path at spaces or expanding characters such as a
// dollar sign.
std::string quoted(const fs::path& path) {
    std::string text(1, '\'');
    text += path.string();
    text += '\'';
    return text;
}

using Stereo = std::array<std::vector<float>, 2>;

// Left: noise; right: a rising sweep; both well below full scale so that sox never clips.
Stereo fixture(int rate, double seconds) {
    const auto frames = size_t(rate * seconds);
    Stereo signal{std::vector<float>(frames), std::vector<float>(frames)};
    // A fixed seed gives the same noise on every run, so measured differences are repeatable.
    uint32_t seed = 11;
    double phase = 0;
    for (size_t i = 0; i < frames; ++i) {
        // The unsigned product wraps at 32 bits, which the generator relies on.
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly. Dividing by 2^24 gives 0
        // up to but not including 1, and the rest maps that to -0.1 up to 0.1.
        signal[0][i] = 0.1f * (float(seed >> 8) / float(1 << 24) - 0.5f) * 2;
        // The phase is summed step by step so that it stays continuous while the frequency rises
        // from 20 Hz towards 18020 Hz; halfway through it is at 9020 Hz.
        phase += 2 * M_PI * (20 + 18000 * double(i) / double(frames)) / rate;
        signal[1][i] = 0.08f * float(std::sin(phase));
    }
    return signal;
}

// Floating-point samples go to disk without rounding, which the sample-exact bypass comparison
// depends on.
void writeWav(const fs::path& path, const Stereo& signal, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // An assertion leaves only this function; the calling test carries on, with its failure
    // already recorded.
    ASSERT_NE(file, nullptr);
    std::vector<float> interleaved;
    for (size_t i = 0; i < signal[0].size(); ++i) {
        interleaved.push_back(signal[0][i]);
        interleaved.push_back(signal[1][i]);
    }
    // This call counts frames, not single values, hence the length of one channel rather than of
    // the interleaved data.
    sf_writef_float(file, interleaved.data(), sf_count_t(signal[0].size()));
    sf_close(file);
}

// Returns two empty channels after a recorded failure. The function returns a value, so it cannot
// use the ASSERT macros, which need a void function.
Stereo readWav(const fs::path& path) {
    // libsndfile expects the format field to be zero when a file is opened for reading, and fills
    // the structure in itself.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    Stereo signal;
    if (!file || info.channels != 2) {
        ADD_FAILURE() << "cannot read " << path;
        return signal;
    }
    std::vector<float> interleaved(size_t(info.frames) * 2);
    sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    for (size_t i = 0; i < size_t(info.frames); ++i) {
        signal[0].push_back(interleaved[2 * i]);
        signal[1].push_back(interleaved[2 * i + 1]);
    }
    return signal;
}

// An empty channel gives 0/0, which is not a number, so a comparison against the result fails
// rather than passes.
double rms(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples) {
        sum += double(s) * s;
    }
    return std::sqrt(sum / double(samples.size()));
}

// RMS of the difference relative to the RMS of `reference`, in dB, over both channels.
double differenceDecibels(const Stereo& ours, const Stereo& reference) {
    // The loop follows the length of the reference, so ours needs at least as many frames. Further
    // frames of ours are not counted.
    double difference = 0, signal = 0;
    for (size_t c = 0; c < 2; ++c) {
        for (size_t i = 0; i < reference[c].size(); ++i) {
            difference += std::pow(double(ours[c][i]) - reference[c][i], 2);
            signal += double(reference[c][i]) * reference[c][i];
        }
    }
    // Both sums cover the same number of samples, so the count cancels out. An error of a
    // hundred-thousandth of the signal gives 10 · log10(1e-10), or -100 dB; identical signals give
    // minus infinity, which passes an upper limit.
    return 10 * std::log10(difference / signal);
}

// The biquad formulas of the mastering chain, written out on their own for the comparison:
// single-precision trigonometry, A = 10^(G/40), shelf slope sqrt(A/Q)·sin(omega), frequencies
// kept below 0.45 x the rate, a band at frequency 0 left out.
// lv2info's block of one port in its listing: the lines from "Port N:" to the next port's.
std::string lv2infoPortBlock(const std::string& listing, uint64_t index) {
    // The colon and line break after the number keep a search for port 1 from stopping at port 10.
    const std::string heading = "\tPort " + std::to_string(index) + ":\n";
    const size_t start = listing.find(heading);
    // The empty text makes each later search in the block fail, so a missing port is reported by
    // the caller.
    if (start == std::string::npos)
        return std::string();
    // The search begins behind this port's own heading. The last port has no successor, so its
    // block runs to the end of the listing.
    const size_t end = listing.find("\n\tPort ", start + heading.size());
    return listing.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Already divided by a0, which is therefore 1 and has no field.
struct Coefficients {
    double b0, b1, b2, a1, a2;
};

// The empty result stands for a band that is left out. Writing the test as "not greater than 0"
// also catches a frequency that is not a number.
std::optional<Coefficients> reference(BandSlot slot, float rate, float frequency, float q, float gainDb) {
    if (!(frequency > 0)) {
        return std::nullopt;
    }
    // At 16000 Hz a band set to 10000 Hz is moved to 7200 Hz. Without the limit its angle would
    // pass half the sample rate, where the sine turns negative and so does alpha.
    frequency = std::min(frequency, float(0.45 * rate));
    const float w = float(double(frequency) * 6.283185307179586 / rate);
    const float s = std::sin(w), c = std::cos(w), alpha = s / (q + q);
    // Halving the exponent happens through the square root: 6 dB gives 10^0.3, about 1.995, and A
    // is about 1.413.
    const float A = float(std::sqrt(std::pow(10.0, double(gainDb / 20.0f))));
    const float S = std::sqrt(A / q);
    float a0, b0, b1, b2, a1, a2;
    switch (slot) {
    // The two pass filters ignore the gain. Here the numerator sums to zero, which blocks a
    // constant signal; the low pass has its zero at half the sample rate instead.
    case BandSlot::highPass:
        a0 = 1 + alpha, b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2, a1 = -2 * c, a2 = 1 - alpha;
        break;
    case BandSlot::lowPass:
        a0 = 1 + alpha, b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2, a1 = -2 * c, a2 = 1 - alpha;
        break;
    // At 0 Hz the quotient comes to A squared, the full band gain: 4A²(1 - c) over 4(1 - c). The
    // high shelf mirrors this at half the sample rate.
    case BandSlot::lowShelf:
        a0 = (A + 1) + (A - 1) * c + S * s;
        b0 = A * ((A + 1) - (A - 1) * c + S * s), b1 = 2 * A * ((A - 1) - (A + 1) * c);
        b2 = A * ((A + 1) - (A - 1) * c - S * s), a1 = -2 * ((A - 1) + (A + 1) * c);
        a2 = (A + 1) + (A - 1) * c - S * s;
        break;
    case BandSlot::highShelf:
        a0 = (A + 1) - (A - 1) * c + S * s;
        b0 = A * ((A + 1) + (A - 1) * c + S * s), b1 = -2 * A * ((A - 1) + (A + 1) * c);
        b2 = A * ((A + 1) + (A - 1) * c - S * s), a1 = 2 * ((A - 1) - (A + 1) * c);
        a2 = (A + 1) - (A - 1) * c - S * s;
        break;
    // The remaining slots are peaking bands. With a gain of 0 dB, A is 1 and the numerator equals
    // the denominator, so the band passes the signal unchanged.
    default:
        a0 = 1 + alpha / A, b0 = 1 + alpha * A, b1 = -2 * c, b2 = 1 - alpha * A, a1 = -2 * c,
        a2 = 1 - alpha / A;
        break;
    }
    return Coefficients{b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

using Controls = std::map<std::string, float>;

// The same chain as sox effects: the gain, then one biquad per running band.
std::string soxChain(const Controls& controls, float rate) {
    // The controls must hold selectedFilter, selectedPreset and gain, because at() throws for a
    // missing entry. The band controls may be absent.
    const auto presets = MasteringModel::FilterConstructor::buildFilters();
    auto preset = presets[size_t(controls.at("selectedFilter"))];
    const int intensity = int(controls.at("selectedPreset"));
    const float factor = intensity == 1 ? 0.5f : intensity == 3 ? 2.0f : 1.0f;
    // Only the custom preset takes its bands from the controls; the others ignore any band values
    // given.
    if (preset->identifier == "custom") {
        for (int k = 0; k < 6; ++k) {
            auto& band = preset->band(MasteringModel::kEditableBandSlots[k]);
            auto value = [&](VelmoraExtension::AUv3FilterParam parameter) {
                const auto& info = VelmoraExtension::info(parameter);
                auto found = controls.find(info.identifier);
                // A control that is not listed falls back to the table's default, just as lv2apply
                // leaves its port at the default.
                return found != controls.end() ? found->second : info.initialValue;
            };
            band->frequency = value(VelmoraExtension::customFrequency(k));
            band->q = value(VelmoraExtension::customQ(k));
            band->gain = value(VelmoraExtension::customGain(k));
            band->enabled = value(VelmoraExtension::customEnabled(k)) > 0;
        }
    }
    std::ostringstream effects;
    // Seventeen digits carry a double through text without loss, so the printed coefficients add
    // no error of their own.
    effects.precision(17);
    // The vol effect multiplies the amplitude, so the linear gain can be passed as it is.
    effects << "vol " << controls.at("gain");
    for (BandSlot slot : MasteringModel::kBandSlots) {
        // A slot may have no band at all, so the pointer is tested before its enabled flag.
        const auto& band = preset->band(slot);
        if (!band || !band->enabled) {
            continue;
        }
        // The intensity scales the decibels, not the amplitude: a band of 4 dB at intensity 3 is
        // worked out at 8 dB.
        if (auto k =
                reference(slot, rate, float(band->frequency), float(band->q), float(band->gain) * factor)) {
            // sox takes b0, b1, b2, a0, a1, a2 in this order; the literal 1 is a0 after the
            // division.
            effects << " biquad " << k->b0 << ' ' << k->b1 << ' ' << k->b2 << " 1 " << k->a1 << ' ' << k->a2;
        }
    }
    return effects.str();
}

class LV2Bundle : public ::testing::Test {
protected:
    CommandResult apply(const fs::path& input, const fs::path& output, const Controls& controls) {
        return run(applyCommand(input, output, controls));
    }
    // Ports that are not in the controls get no option and keep their defaults. Values are written
    // with six decimals, so 1.25 becomes 1.250000, and the plug-in's URI comes last.
    static std::string applyCommand(const fs::path& input, const fs::path& output, const Controls& controls) {
        std::string command =
            "LV2_PATH=" + quoted(lv2Folder()) + " lv2apply -i " + quoted(input) + " -o " + quoted(output);
        for (const auto& [symbol, value] : controls) {
            command += " -c " + symbol + " " + std::to_string(value);
        }
        return command + " " + kURI;
    }

    // gtest builds a new fixture object for each test, so every test constructs its own.
    TestSupport::ScratchFolder scratch{false};
};

} // namespace

TEST_F(LV2Bundle, PassesTheValidatorAndListsItsPorts) {
    const fs::path bundle = lv2Folder() / "velmora-pro.lv2";
    const auto validation =
        run("lv2_validate " + quoted(bundle / "manifest.ttl") + " " + quoted(bundle / "velmora-pro.ttl"));
    EXPECT_EQ(validation.status, 0) << validation.output;
    // Asks for the validator's own summary as well, so a command that exits with 0 without having
    // checked anything does not pass.
    EXPECT_NE(validation.output.find("Found 0 errors"), std::string::npos) << validation.output;

    const auto listing = run("LV2_PATH=" + quoted(lv2Folder()) + " lv2info " + kURI);
    ASSERT_EQ(listing.status, 0) << listing.output;
    for (uint64_t address = 0; address < VelmoraExtension::kAUv3FilterParamCount; ++address) {
        const auto& info = VelmoraExtension::info(VelmoraExtension::AUv3FilterParam(address));
        // The label in front and the line break behind make this match a whole symbol, not a part
        // of a longer one such as eq1Gain.
        EXPECT_NE(listing.output.find("Symbol:      " + std::string(info.identifier) + "\n"),
                  std::string::npos)
            << info.identifier;
    }
    // These ports are outside the parameter table: the host's on/off switch and the audio inputs
    // and outputs.
    for (const char* symbol : {"enabled", "in_l", "in_r", "out_l", "out_r"}) {
        EXPECT_NE(listing.output.find("Symbol:      " + std::string(symbol) + "\n"), std::string::npos)
            << symbol;
    }
    EXPECT_NE(listing.output.find("lv2core#enabled"), std::string::npos);
    EXPECT_EQ(listing.output.find("Required Features"), std::string::npos);
    // Ports are numbered from 0, so this heading shows that there are at least 32 of them.
    EXPECT_NE(listing.output.find("Port 31:"), std::string::npos);

    // The sound's library needs no toolkit and carries its C++ runtime inside.
    const auto needed = run("readelf -d " + quoted(bundle / "velmora-pro.so"));
    for (const char* library : {"Qt", "libstdc++", "libgcc_s"})
        EXPECT_EQ(needed.output.find(library), std::string::npos) << library << "\n" << needed.output;
}

TEST_F(LV2Bundle, EveryControlPortHasTheRangeAndDefaultOfTheParameterTable) {
    const auto listing = run("LV2_PATH=" + quoted(lv2Folder()) + " lv2info " + kURI);
    ASSERT_EQ(listing.status, 0) << listing.output;
    const auto portBlock = [&](uint64_t index) { return lv2infoPortBlock(listing.output, index); };
    // Finds a labelled line and reads the number behind it. The offset skips the tab, the name and
    // the colon, 9 characters for "Minimum", and strtod skips the spaces that follow.
    const auto field = [](const std::string& block, const std::string& name) -> std::optional<double> {
        const size_t at = block.find("\t" + name + ":");
        if (at == std::string::npos)
            return std::nullopt;
        return std::strtod(block.c_str() + at + name.size() + 2, nullptr);
    };
    for (uint64_t address = 0; address < VelmoraExtension::kAUv3FilterParamCount; ++address) {
        const auto& parameter = VelmoraExtension::info(VelmoraExtension::AUv3FilterParam(address));
        SCOPED_TRACE(parameter.identifier);
        // Uses the parameter's address as the port index. The symbol check right after proves that
        // the two agree, and stops the test if not, since the values below would belong to another
        // port.
        const std::string block = portBlock(address);
        ASSERT_NE(block.find("Symbol:      " + std::string(parameter.identifier) + "\n"), std::string::npos)
            << block;
        EXPECT_NE(block.find("Name:        " + std::string(parameter.displayName) + "\n"), std::string::npos)
            << block;
        // lv2info prints six decimals.
        const struct {
            const char* name;
            float value;
        } values[] = {{"Minimum", parameter.minimum},
                      {"Maximum", parameter.maximum},
                      {"Default", parameter.initialValue}};
        for (const auto& [name, value] : values) {
            const auto printed = field(block, name);
            ASSERT_TRUE(printed) << name << "\n" << block;
            // Half a unit of the last printed decimal, growing with the value above 1 because a
            // float gets coarser there: 0.0005 is allowed at 1000.
            EXPECT_NEAR(*printed, value, 5e-7 * std::max(1.0f, std::fabs(value))) << name;
        }
        const bool integer = block.find("lv2core#integer") != std::string::npos;
        const bool toggled = block.find("lv2core#toggled") != std::string::npos;
        // Compared in both directions, so a property on a port that should not have it fails as
        // much as a missing one.
        EXPECT_EQ(integer, parameter.steps == MasteringModel::ParameterSteps::integer);
        EXPECT_EQ(toggled, parameter.steps == MasteringModel::ParameterSteps::toggled);
    }
}

TEST_F(LV2Bundle, PortsCarryTheirUnitsAndThePluginItsVersionAndLicence) {
    // The description as sordi reads it: every statement, the ports' under their symbols.
    const fs::path description = lv2Folder() / "velmora-pro.lv2" / "velmora-pro.ttl";
    const auto triples = run("sordi " + quoted(description));
    ASSERT_EQ(triples.status, 0) << triples.output;
    // A subject has many statements, and may repeat a predicate, so neither can be a unique key.
    std::multimap<std::string, std::pair<std::string, std::string>> statements;
    std::istringstream lines(triples.output);
    for (std::string line; std::getline(lines, line);) {
        // Only the first two spaces separate fields; the object may be a text with spaces in it.
        const size_t first = line.find(' '), second = line.find(' ', first + 1);
        if (second == std::string::npos || line.size() < second + 3)
            continue;
        // Leaves out the space and full stop that end each statement: the 3 subtracted are these
        // two and the separating space before the object.
        statements.emplace(line.substr(0, first),
                           std::pair(line.substr(first + 1, second - first - 1),
                                     line.substr(second + 1, line.size() - second - 3)));
    }
    // Collects every object of one subject and predicate, and nothing if there is none, so callers
    // can check both the count and the content.
    const auto objects = [&](const std::string& subject, const std::string& predicate) {
        std::vector<std::string> found;
        const auto [from, to] = statements.equal_range(subject);
        for (auto it = from; it != to; ++it)
            if (it->second.first == predicate)
                found.push_back(it->second.second);
        return found;
    };
    const std::string lv2 = "http://lv2plug.in/ns/lv2core#", units = "http://lv2plug.in/ns/extensions/units#";
    const std::string logarithmic = "<http://lv2plug.in/ns/ext/port-props#logarithmic>";
    // Ports are found through their symbols because the parameter table knows no node names.
    // Cutting at the closing quote turns "gain" in quotes into the bare word and drops any suffix
    // behind it.
    std::map<std::string, std::string> portBySymbol;
    for (const auto& port : objects("<" + std::string(kURI) + ">", "<" + lv2 + "port>"))
        for (const auto& symbol : objects(port, "<" + lv2 + "symbol>"))
            portBySymbol[symbol.substr(1, symbol.find('"', 1) - 1)] = port;

    for (uint64_t address = 0; address < VelmoraExtension::kAUv3FilterParamCount; ++address) {
        const auto& parameter = VelmoraExtension::info(VelmoraExtension::AUv3FilterParam(address));
        SCOPED_TRACE(parameter.identifier);
        // Checked first because the lookup below would otherwise insert an empty entry for an
        // unknown symbol.
        ASSERT_TRUE(portBySymbol.count(parameter.identifier));
        const std::string& port = portBySymbol[parameter.identifier];
        const auto unit = objects(port, "<" + units + "unit>");
        const auto properties = objects(port, "<" + lv2 + "portProperty>");
        const bool isLogarithmic = std::count(properties.begin(), properties.end(), logarithmic) > 0;
        switch (parameter.unit) {
        case MasteringModel::ParameterUnit::hertz:
            EXPECT_EQ(unit, std::vector<std::string>{"<" + units + "hz>"});
            EXPECT_TRUE(isLogarithmic);
            // A logarithmic scale needs both ends above 0.
            EXPECT_GT(parameter.minimum, 0);
            break;
        case MasteringModel::ParameterUnit::decibels:
            EXPECT_EQ(unit, std::vector<std::string>{"<" + units + "db>"});
            EXPECT_FALSE(isLogarithmic);
            break;
        case MasteringModel::ParameterUnit::coefficient:
            EXPECT_EQ(unit, std::vector<std::string>{"<" + units + "coef>"});
            EXPECT_FALSE(isLogarithmic);
            break;
        case MasteringModel::ParameterUnit::quality:
            // A unit of its own, described in place.
            ASSERT_EQ(unit.size(), 1u);
            // The unit's object is itself a subject in the description, so its symbol can be
            // looked up in the same way as a port's property.
            EXPECT_EQ(objects(unit[0], "<" + units + "symbol>"), std::vector<std::string>{"\"Q\""});
            EXPECT_FALSE(isLogarithmic);
            break;
        case MasteringModel::ParameterUnit::none:
            EXPECT_TRUE(unit.empty());
            EXPECT_FALSE(isLogarithmic);
            break;
        }
    }
    // The switch above only compares the description with the table. These lines fix the table's
    // side, so a wrong unit there cannot pass by being written out consistently.
    for (int band = 0; band < 6; ++band) {
        EXPECT_EQ(VelmoraExtension::info(VelmoraExtension::customFrequency(band)).unit,
                  MasteringModel::ParameterUnit::hertz);
        EXPECT_EQ(VelmoraExtension::info(VelmoraExtension::customGain(band)).unit,
                  MasteringModel::ParameterUnit::decibels);
        EXPECT_EQ(VelmoraExtension::info(VelmoraExtension::customQ(band)).unit,
                  MasteringModel::ParameterUnit::quality);
    }
    EXPECT_EQ(VelmoraExtension::info(VelmoraExtension::AUv3FilterParam::gain).unit,
              MasteringModel::ParameterUnit::coefficient);

    // The values of whole-number and on/off ports, the host's switch among them, are integers.
    for (const auto& [symbol, port] : portBySymbol) {
        const auto properties = objects(port, "<" + lv2 + "portProperty>");
        // A port with either property counts as whole, so the two counts are added.
        const bool whole = std::count(properties.begin(), properties.end(), "<" + lv2 + "integer>") +
                               std::count(properties.begin(), properties.end(), "<" + lv2 + "toggled>") >
                           0;
        if (!whole)
            continue;
        for (const char* value : {"default", "minimum", "maximum"})
            for (const auto& written : objects(port, "<" + lv2 + value + ">"))
                EXPECT_NE(written.find("XMLSchema#integer>"), std::string::npos) << symbol << " " << value;
    }

    // A released version (even numbers, the minor one above 0) and a licence that names a page.
    const std::string plugin = "<" + std::string(kURI) + ">";
    // Skips the opening quote, and atoi stops at the closing one. A missing or repeated version
    // gives -1, which the limits below reject.
    const auto version = [&](const char* which) {
        const auto values = objects(plugin, "<" + lv2 + which + ">");
        return values.size() == 1 ? std::atoi(values[0].c_str() + 1) : -1;
    };
    EXPECT_GT(version("minorVersion"), 0);
    EXPECT_EQ(version("minorVersion") % 2, 0);
    EXPECT_GE(version("microVersion"), 0);
    EXPECT_EQ(version("microVersion") % 2, 0);
    const auto licence = objects(plugin, "<http://usefulinc.com/ns/doap#license>");
    ASSERT_EQ(licence.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the address begins with the scheme.
    EXPECT_EQ(licence[0].rfind("<https://", 0), 0u) << licence[0];
    // The product keeps the plug-in, named with its web page.
    const auto maintainer = objects(plugin, "<http://usefulinc.com/ns/doap#maintainer>");
    ASSERT_EQ(maintainer.size(), 1u);
    const std::string foaf = "http://xmlns.com/foaf/0.1/";
    EXPECT_EQ(objects(maintainer[0], "<" + foaf + "name>"), std::vector<std::string>{"\"Velmora Pro\""});
    EXPECT_EQ(objects(maintainer[0], "<" + foaf + "homepage>"),
              std::vector<std::string>{"<https://velmora.app/>"});

    // lilv, which hosts read the description with, sees the same.
    const auto listing = run("LV2_PATH=" + quoted(lv2Folder()) + " lv2info " + kURI);
    ASSERT_EQ(listing.status, 0) << listing.output;
    // One band's frequency port is enough to show that the property also arrives through lilv; the
    // loop above covers the others in the parsed statements.
    const std::string frequencyPort =
        lv2infoPortBlock(listing.output, uint64_t(VelmoraExtension::customFrequency(3)));
    EXPECT_NE(frequencyPort.find("port-props#logarithmic"), std::string::npos) << frequencyPort;
}

TEST_F(LV2Bundle, ThePageAndIntensityPortsNameEachOfTheirValues) {
    // A host's generic controls offer the 18 presets by title and the three intensities, though
    // the page's range stays 0 to 1000 (past the last preset, every value selects the last).
    const auto listing = run("LV2_PATH=" + quoted(lv2Folder()) + " lv2info " + kURI);
    ASSERT_EQ(listing.status, 0) << listing.output;
    const auto presets = MasteringModel::FilterConstructor::buildFilters();
    // The comparison counts on this number, and the finite-output test below walks the same 18
    // presets.
    ASSERT_EQ(presets.size(), 18u);
    std::vector<std::string> pageNames, intensityNames;
    for (size_t i = 0; i < presets.size(); ++i)
        pageNames.push_back(std::to_string(i) + " = \"" + presets[i]->title + "\"");
    for (const char* name : {"1 = \"Intensity 1 (band gains x0.5)\"", "2 = \"Intensity 2 (band gains x1.0)\"",
                             "3 = \"Intensity 3 (band gains x2.0)\""})
        intensityNames.emplace_back(name);
    // The rows refer to the two name lists, which therefore have to be filled before and outlive
    // the loop.
    const struct {
        VelmoraExtension::AUv3FilterParam port;
        const std::vector<std::string>& names;
    } ports[] = {{VelmoraExtension::AUv3FilterParam::selectedFilter, pageNames},
                 {VelmoraExtension::AUv3FilterParam::selectedPreset, intensityNames}};
    for (const auto& [port, names] : ports) {
        const std::string block = lv2infoPortBlock(listing.output, uint64_t(port));
        SCOPED_TRACE(block);
        // Each named value stands on a line indented by three tabs. Counting them as well as
        // looking up each name rules out additional entries.
        size_t points = 0;
        for (size_t at = block.find("\t\t\t"); at != std::string::npos; at = block.find("\t\t\t", at + 1))
            ++points;
        EXPECT_EQ(points, names.size());
        for (const auto& name : names)
            EXPECT_NE(block.find("\t\t\t" + name + "\n"), std::string::npos) << name;
        EXPECT_NE(block.find("lv2core#enumeration"), std::string::npos) << "hosts may offer them as a list";
    }
}

TEST_F(LV2Bundle, PresetsIntensitiesAndGainsMatchTheSameChainInSox) {
    // sox cannot reproduce the chain's single-precision coefficient arithmetic with its named
    // equaliser effects, so it runs the chain as biquads with the coefficients worked out above.
    const int rate = 44100;
    const fs::path input = scratch / "in.wav";
    writeWav(input, fixture(rate, 1.0), rate);
    // The cases mix all three intensities with gains below, at and above 1. The last sets single
    // band controls and leaves the others to their defaults, which both sides must fill in alike.
    const std::vector<Controls> cases = {
        {{"selectedFilter", 1}, {"selectedPreset", 2}, {"gain", 1}},
        {{"selectedFilter", 3}, {"selectedPreset", 3}, {"gain", 1.5f}},
        {{"selectedFilter", 3}, {"selectedPreset", 1}, {"gain", 0.5f}},
        {{"selectedFilter", 8}, {"selectedPreset", 2}, {"gain", 1}},
        {{"selectedFilter", 11}, {"selectedPreset", 3}, {"gain", 1}},
        {{"selectedFilter", 12}, {"selectedPreset", 1}, {"gain", 2}},
        {{"selectedFilter", 15}, {"selectedPreset", 3}, {"gain", 0.8f}},
        {{"selectedFilter", 17}, {"selectedPreset", 2}, {"gain", 1}},
        {{"selectedFilter", 0},
         {"selectedPreset", 3},
         {"gain", 1.25f},
         {"eq1Gain", 4},
         {"eq3Gain", -2.5f},
         {"eq3Q", 2},
         {"eq4Frequency", 3000},
         {"eq5Enabled", 0},
         {"eq6Gain", 3},
         {"eq6Q", 0.5f}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const fs::path ours = scratch / ("ours" + std::to_string(i) + ".wav");
        const fs::path theirs = scratch / ("sox" + std::to_string(i) + ".wav");
        const auto applied = apply(input, ours, cases[i]);
        ASSERT_EQ(applied.status, 0) << applied.output;
        // Asks for 32-bit floating-point output, so that sox does not round to a coarser format
        // and hide the small difference being measured.
        const auto sox = run("sox " + quoted(input) + " -e floating-point -b 32 " + quoted(theirs) + " " +
                             soxChain(cases[i], rate));
        ASSERT_EQ(sox.status, 0) << sox.output;
        // -90 dB means an error of about 0.00003 of the signal's RMS. If a file could not be read,
        // the result is no number or the read has already recorded a failure.
        EXPECT_LT(differenceDecibels(readWav(ours), readWav(theirs)), -90);
    }
}

// Half of this rate is only 8000 Hz, so bands set higher depend on the frequency limit. Intensity
// 3 doubles the band gains, the hardest setting for each preset.
TEST_F(LV2Bundle, EveryPresetStaysFiniteAtSixteenKilohertz) {
    const int rate = 16000;
    const fs::path input = scratch / "in16k.wav";
    writeWav(input, fixture(rate, 0.5), rate);
    for (int preset = 0; preset < 18; ++preset) {
        const fs::path output = scratch / ("out16k" + std::to_string(preset) + ".wav");
        ASSERT_EQ(apply(input, output, {{"selectedFilter", float(preset)}, {"selectedPreset", 3}}).status, 0);
        const auto result = readWav(output);
        for (const auto& channel : result) {
            for (float sample : channel) {
                ASSERT_TRUE(std::isfinite(sample)) << "preset " << preset;
                // The input stays within about 0.1, so the limit leaves room for a twentyfold
                // rise, some 26 dB, while an unstable filter would grow past it.
                ASSERT_LT(std::fabs(sample), 2.0f) << "preset " << preset;
            }
        }
    }
}

TEST_F(LV2Bundle, BandAtFrequencyZeroIsNotSilentAndHostBypassPasses) {
    const int rate = 48000;
    const fs::path input = scratch / "in48k.wav";
    const auto signal = fixture(rate, 0.25);
    writeWav(input, signal, rate);

    const fs::path zero = scratch / "zero.wav";
    ASSERT_EQ(apply(input, zero, {{"eq1Frequency", 0}, {"eq1Gain", 5}}).status, 0);
    const auto passed = readWav(zero);
    // Only a lower bound: the band is left out, so the level should stay near the input's. A
    // result that is not a number fails as well.
    EXPECT_GT(rms(passed[0]), 0.9 * rms(signal[0]));

    const fs::path bypassed = scratch / "bypassed.wav";
    ASSERT_EQ(apply(input, bypassed, {{"selectedFilter", 3}, {"gain", 4}, {"enabled", 0}}).status, 0);
    // Equality of the vectors covers the length and each sample. The preset and the gain of 4
    // would both show if the switch at 0 did not take effect from the first frame.
    EXPECT_EQ(readWav(bypassed)[1], signal[1]);
}
