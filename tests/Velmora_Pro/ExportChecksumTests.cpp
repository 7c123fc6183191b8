#include "ExportFixture.h"

#include "AVFoundation/AVAudioFile.h"
#include "MasteringModel/Presets/FilterConstructor.h"
#include "Velmora_Pro/Effects/ReverbPresets.h"
#include "Velmora_Pro/Export/ExportFiles.h"
#include "Velmora_Pro/Export/ExportFlow.h"
#include "Velmora_Pro/Export/Mp3Encoding.h"
#include "support/ChordsAndBurst.h"
#include "support/SampleChecksum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace VelmoraPro;
using namespace MasteringModel;

namespace {

constexpr double rate = TestSupport::chordsAndBurstRate;
// The output gain every row renders at: it drives the chords' peaks and the burst into the limiter.
constexpr float outputGain = 1.6f;

// A custom equaliser far from flat: every band moved off its fresh setting.
void setCustomBands(Filter& custom) {
    const struct {
        BandSlot slot;
        double frequency, gain, q;
    } bands[] = {{BandSlot::lowShelf, 80, 3.5, 0.7},   {BandSlot::peaking1, 150, -2.5, 1.2},
                 {BandSlot::peaking2, 420, 4.0, 0.9},  {BandSlot::peaking3, 2200, -3.0, 2.0},
                 {BandSlot::peaking4, 6000, 2.5, 1.5}, {BandSlot::highShelf, 11000, 4.5, 0.8}};
    for (const auto& band : bands) {
        auto& properties = *custom.band(band.slot);
        properties.frequency = band.frequency;
        properties.gain = band.gain;
        properties.q = band.q;
    }
}

enum class Format { wav16, wav24, mp3, m4a };

ExportRequest requestFor(Format format) {
    switch (format) {
    case Format::wav16:
        return {ExportType::wav, int(rate), Mp3Type::standard, WAVType::standard, 2, {}};
    case Format::wav24:
        return {ExportType::wav, int(rate), Mp3Type::standard, WAVType::highres, 2, {}};
    case Format::mp3:
        return {ExportType::mp3, int(rate), Mp3Type::standard, WAVType::standard, 2, {}};
    case Format::m4a:
        return {ExportType::m4a, int(rate), Mp3Type::standard, WAVType::standard, 2, {}};
    }
    return {};
}

const char* formatName(Format format) {
    constexpr const char* names[] = {"wav16", "wav24", "mp3", "m4a"};
    return names[size_t(format)];
}

struct Row {
    const char* preset; // a mastering preset's identifier; "custom" has the bands setCustomBands gives
    int intensity;
    // "" for none, "custom reverb" (the two-decay reverb), "delay", or a reverb preset's identifier
    // ("smallroom" and "plate" are voicings of the room reverb, "smallRoom2" the feedback network's).
    const char* effect;
    Format format;
    uint64_t frames;
    uint64_t checksum;
};

// The row as the table writes it, with the frames and the checksum an export gave.
std::string tableLine(const Row& row, const TestSupport::SampleChecksum& sum) {
    return std::string("{\"") + row.preset + "\", " + std::to_string(row.intensity) + ", \"" + row.effect +
           "\", " + formatName(row.format) + ", " + std::to_string(sum.frames()) + ", " +
           TestSupport::SampleChecksum::hex(sum.value()) + "},";
}

// Turns the row's reverb or delay on, after every effect is off. Their tails fade within a few
// seconds, so that no export renders long.
void applyEffect(VLAudioEngine& engine, const std::string& effect) {
    engine.stopReverbs();
    engine.stopDelay();
    if (effect == "custom reverb") {
        engine.activateCustomReverb({0.35, 0.012, 0.045, 1.2, 0.6, 1});
    } else if (effect == "delay") {
        engine.startDelay({0.4, 9000, 0.4, 0.25});
    } else if (!effect.empty()) {
        for (const ReverbSetting& setting : reverbPresets())
            if (setting.identifier == effect)
                engine.activatePresetReverb(setting, 0.4);
        ASSERT_EQ(engine.effectSettings().reverbMode, ReverbMode::preset) << effect;
    }
}

// The export's samples: the render as the export keeps it, or the MP3 its encoder wrote.
TestSupport::SampleChecksum exportChecksum(ExportFixture& f, Format format) {
    const ExportRequest request = requestFor(format);
    const auto source = f.screen->selectedAudioFile();
    const Mp3Export mp3 = format == Format::mp3 ? Mp3Export::prepare(request, source) : Mp3Export{};
    OVBasePackage::ExportSession session(*f.engine);
    const auto render =
        renderExport(ExportFiles::configuration(request), session, source, f.screen, mp3.feed);
    TestSupport::SampleChecksum sum;
    if (!render || (mp3.encoder && mp3.encoder->failed())) {
        ADD_FAILURE() << "the export failed";
        return sum;
    }
    const auto url = mp3.job ? mp3.job->outputIntermediate : render->url();
    const auto samples = AVFoundation::readWholeFile(url);
    if (!samples || samples->channelCount() != 2) {
        ADD_FAILURE() << "the export cannot be read: " << url.path();
        return sum;
    }
    sum.addFrames(samples->channelData(0), samples->channelData(1), samples->frameLength());
    Foundation::FileManager::defaultManager().removeItem(render->url());
    if (mp3.job)
        Foundation::FileManager::defaultManager().removeItem(mp3.job->outputIntermediate);
    return sum;
}

} // namespace

// Every export of a fixed set of settings, rendered through the export's own path (the engine's
// offline render, its ending, the file and the encoders), holds the samples it held before.
TEST(ExportChecksum, EveryExportOfTheFixedSettingsHasItsRecordedSamples) {
    using enum Format;
    // Each mastering preset at each intensity, the custom equaliser, each reverb unit, the delay, and
    // each format with processing of its own (16-bit WAV, and the MP3 and the M4A behind their
    // encoders' headroom), with the length and checksum of what its export holds. The table guards
    // changes that must leave the sound as it is. A change that alters it on purpose replaces the
    // rows it alters by the lines their failures print, and says in its commit why the sound changed.
    const Row rows[] = {
        {"custom", 1, "", wav24, 154350, 0xba27c17b7aa1f0f2},
        {"custom", 2, "", wav24, 154350, 0x3d0f4a9d4c508927},
        {"custom", 3, "", wav24, 154350, 0xffe4f3e2417de0bb},
        {"podcasts", 1, "", wav24, 154350, 0x06d5388a4b715a3f},
        {"podcasts", 2, "", wav24, 154350, 0x54d7e7e4081d8c9e},
        {"podcasts", 3, "", wav24, 154350, 0x9d285f2e5c0f8bfd},
        {"voiceover", 1, "", wav24, 154350, 0x79b7bb3fd0edc77b},
        {"voiceover", 2, "", wav24, 154350, 0x45e39a0a463c80dd},
        {"voiceover", 3, "", wav24, 154350, 0xaae7b36208cd878f},
        {"rock", 1, "", wav24, 154350, 0x52b0ba67f0c4cac8},
        {"rock", 2, "", wav24, 154350, 0x414bb8ee207dec63},
        {"rock", 3, "", wav24, 154350, 0xbb878a1c1b945139},
        {"folk", 1, "", wav24, 154350, 0xaded8fb7de75452f},
        {"folk", 2, "", wav24, 154350, 0x8ce0408f46e9b1e5},
        {"folk", 3, "", wav24, 154350, 0x8c41c61407f04f86},
        {"blues", 1, "", wav24, 154350, 0x93ac1627138347a4},
        {"blues", 2, "", wav24, 154350, 0xcb2aac3c8f2fb5e4},
        {"blues", 3, "", wav24, 154350, 0x6d4dde8b253420d1},
        {"classical", 1, "", wav24, 154350, 0xafa69655b9cc90df},
        {"classical", 2, "", wav24, 154350, 0xb21fb43be6dd70e7},
        {"classical", 3, "", wav24, 154350, 0x43b86681ff2be1ce},
        {"country", 1, "", wav24, 154350, 0x79432d3b1ecc6bb8},
        {"country", 2, "", wav24, 154350, 0x21b68d2c9918fc64},
        {"country", 3, "", wav24, 154350, 0xcc5aa8a292fe45eb},
        {"hiphop", 1, "", wav24, 154350, 0x311eaedb43935e11},
        {"hiphop", 2, "", wav24, 154350, 0xf73432490fa5c399},
        {"hiphop", 3, "", wav24, 154350, 0xda26bb9fff3066a6},
        {"electronic", 1, "", wav24, 154350, 0x4ef00f9b296d060a},
        {"electronic", 2, "", wav24, 154350, 0x09bf97e6e8dfeb02},
        {"electronic", 3, "", wav24, 154350, 0x28c621766b89af4c},
        {"jazz", 1, "", wav24, 154350, 0x88aecb92cea8a167},
        {"jazz", 2, "", wav24, 154350, 0x70a8086b6bd52999},
        {"jazz", 3, "", wav24, 154350, 0xa5b65b183c1e7091},
        {"LoFi", 1, "", wav24, 154350, 0xa697138efb7ed21f},
        {"LoFi", 2, "", wav24, 154350, 0x6788dc5ef323a3c1},
        {"LoFi", 3, "", wav24, 154350, 0x459ff924c74559ae},
        {"Heavy Metal", 1, "", wav24, 154350, 0xca8f9d5a59f5ee97},
        {"Heavy Metal", 2, "", wav24, 154350, 0xf6bad695dcfbc35f},
        {"Heavy Metal", 3, "", wav24, 154350, 0x5f3a5d8165814c22},
        {"latin", 1, "", wav24, 154350, 0xd1231373bf5a757c},
        {"latin", 2, "", wav24, 154350, 0x8a0f3f5f98f5de7a},
        {"latin", 3, "", wav24, 154350, 0x18753476c144da06},
        {"newage", 1, "", wav24, 154350, 0x77ba4b8120b83e84},
        {"newage", 2, "", wav24, 154350, 0xd6c4cf51ffcd9722},
        {"newage", 3, "", wav24, 154350, 0x1bb62472b98dc3f9},
        {"phonk", 1, "", wav24, 154350, 0xf9c233777480ab04},
        {"phonk", 2, "", wav24, 154350, 0x94f0404b09362dcb},
        {"phonk", 3, "", wav24, 154350, 0x391fbcce6170ef3d},
        {"pop", 1, "", wav24, 154350, 0xbb9642c1531187cd},
        {"pop", 2, "", wav24, 154350, 0x2824151fe2663293},
        {"pop", 3, "", wav24, 154350, 0xc6e6d9b67487cedc},
        {"rbsoul", 1, "", wav24, 154350, 0xbd383b1983fd9f1e},
        {"rbsoul", 2, "", wav24, 154350, 0xb56fe8fb39dcaa8e},
        {"rbsoul", 3, "", wav24, 154350, 0xffb808db517f74f4},
        {"rock", 2, "custom reverb", wav24, 160216, 0x2783929e079ae913},
        {"rock", 2, "smallroom", wav24, 154350, 0xa84b40d8320e22e1},
        {"rock", 2, "plate", wav24, 181359, 0x38e04a2a1609bdd4},
        {"rock", 2, "smallRoom2", wav24, 154350, 0x5144cb5e08fd80a4},
        {"rock", 2, "delay", wav24, 187867, 0xc2535c2786e28a17},
        {"rock", 2, "", wav16, 154350, 0x495da79666868230},
        {"rock", 2, "", mp3, 154350, 0x3c91c0c4e23071cc},
        {"rock", 2, "", m4a, 154350, 0x3c0baa609f4e400d},
    };
    ExportFixture f("chords.wav", TestSupport::chordsAndBurstFrames, rate, TestSupport::chordsAndBurst);
    const auto presets = FilterConstructor::buildFilters();
    setCustomBands(*presets.front());
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.preset) + " at " + std::to_string(row.intensity) + " " + row.effect +
                     " " + formatName(row.format));
        const auto preset = std::find_if(presets.begin(), presets.end(),
                                         [&](const auto& p) { return p->identifier == row.preset; });
        ASSERT_NE(preset, presets.end());
        // Nothing the screen queued may overtake the row's settings.
        TestSupport::runUntilIdle();
        f.engine->waitForFilterActivations();
        f.setUnityPreGain();
        EngineInternals::booster(*f.engine)->setGain(outputGain);
        f.engine->activateFilter(**preset, row.intensity);
        applyEffect(*f.engine, row.effect);
        const auto sum = exportChecksum(f, row.format);
        EXPECT_TRUE(sum.frames() == row.frames && sum.value() == row.checksum)
            << "this export now gives " << tableLine(row, sum);
    }
}
