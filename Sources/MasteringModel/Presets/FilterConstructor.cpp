/*
 * Builds the preset list in code, from small helpers that fill in a band or an empty preset. The
 * custom preset comes first and takes its bands from the shared table of custom bands; the others
 * have their numbers written out here. A slot that is not assigned stays empty, which later means
 * no filter for it. The order of the push_back calls is the order of the list, and each preset is
 * a fresh shared object, so changing one list's presets leaves another's alone.
 */
#include "MasteringModel/Presets/FilterConstructor.h"

#include "MasteringModel/Parameters/MasteringParameters.h"

namespace MasteringModel {
namespace {

// Explicit gains in dB for intensities 1, 2 and 3, in that order. As a type of its own, it also
// keeps the two band() overloads apart: a braced Gains cannot be taken for the frequency limits.
struct Gains {
    double p1, p2, p3;
};

// Makes an enabled band that has no explicit gains, so its gain at each intensity is derived from
// the plain gain. The gain is stored twice: originalG keeps the defined value when gain is changed
// later. The default limits, 0 to 100000 Hz, serve the presets that give none.
MicProperties band(double frequency, double gain, double q, double minFrequency = 0,
                   double maxFrequency = 100000) {
    MicProperties properties;
    properties.frequency = frequency;
    properties.gain = gain;
    properties.originalG = gain;
    properties.q = q;
    properties.enabled = true;
    properties.minFrequencyRange = minFrequency;
    properties.maxFrequencyRange = maxFrequency;
    return properties;
}

// Calls the overload above, with its default frequency limits, then adds the explicit gains. In
// the calls below the middle gain equals the plain gain, so intensity 2 sounds as the band is
// defined; keep the two equal when changing either.
MicProperties band(double frequency, double gain, double q, Gains gains) {
    MicProperties properties = band(frequency, gain, q);
    properties.preset1Gain = gains.p1;
    properties.preset2Gain = gains.p2;
    properties.preset3Gain = gains.p3;
    return properties;
}

// The bands start out empty and both flags false; the caller adds what the preset needs.
std::shared_ptr<Filter> preset(std::string identifier, std::string title, std::string image) {
    auto filter = std::make_shared<Filter>();
    filter->identifier = std::move(identifier);
    filter->title = std::move(title);
    filter->image = std::move(image);
    return filter;
}

} // namespace

std::vector<std::shared_ptr<Filter>> FilterConstructor::buildFilters(const LocalizedString& localized) {
    std::vector<std::shared_ptr<Filter>> list;

    auto custom = preset("custom", "Custom EQ", "");
    // The custom preset is the one that sets this flag; the others keep the default, false.
    custom->convertDBtoGain = true;
    for (const CustomBand& entry : kCustomBands) {
        // This must be a reference: assigning to it below fills the preset's own slot, where a
        // copy would leave the preset empty. The table has no high-pass or low-pass entry, so
        // those two slots stay empty and the custom preset has six bands.
        auto& properties = custom->band(entry.slot);
        properties =
            band(entry.frequency, entry.gain, entry.q, entry.lowestFrequency, entry.highestFrequency);
        // Set after the assignment, because band() turns each band on whatever the table says.
        properties->enabled = entry.enabled;
    }
    list.push_back(custom);

    auto podcasts = preset("podcasts", "Podcasts", "Dangerous MASTER");
    podcasts->highPassProperties = band(40, 0, 1.11);
    podcasts->peakingProperties1 = band(92, 0, 0.8);
    podcasts->peakingProperties2 = band(206, 1.6, 0.69);
    podcasts->peakingProperties3 = band(2890, 0, 0.8);
    podcasts->peakingProperties4 = band(7885, 0, 0.8);
    podcasts->lowPassProperties = band(8935, 0, 0.71);
    list.push_back(podcasts);

    // The test is needed because calling an empty std::function throws std::bad_function_call.
    // This is the one title that is looked up; the others are used as written.
    auto voiceover = preset("voiceover", localized ? localized("Voiceover") : "Voiceover", "greengear");
    voiceover->highPassProperties = band(60, 0, 0.9);
    voiceover->peakingProperties1 = band(210, 2, 0.8);
    voiceover->peakingProperties2 = band(1000, 0, 0.8);
    voiceover->lowPassProperties = band(7000, 0, 0.95);
    list.push_back(voiceover);

    auto rock = preset("rock", "Rock", "blackBox");
    rock->highPassProperties = band(40, 0, 1.17);
    rock->peakingProperties1 = band(125, 4, 0.93);
    rock->peakingProperties2 = band(200, -5, 1.23);
    rock->peakingProperties3 = band(1500, 2, 2);
    rock->highShelfProperties = band(9000, 1, 0.9);
    list.push_back(rock);

    // Presets made of a high-pass, one peaking band and a high shelf.
    struct Simple {
        // Each entry becomes a preset with three bands. Folk, for example, gets a high-pass at 50
        // Hz, a peaking band of -4 dB at 250 Hz and a high shelf of 1 dB at 7000 Hz.
        const char* identifier;
        const char* title;
        const char* image;
        double highPass;
        MicProperties peaking;
        MicProperties highShelf;
    };
    const Simple simple[] = {
        {"folk", "Folk", "Avalon_Design_VT_747", 50, band(250, -4, 1.23), band(7000, 1, 0.9)},
        {"blues", "Blues", "Crane Song", 40, band(200, 1, 1.23), band(3000, 1, 0.8)},
        {"classical", "Classical", "culturevulturemasteringplus", 40, band(300, -5, 0.7), band(7000, 1, 0.9)},
        {"country", "Country", "EMI RS", 40, band(200, 3, 1.61), band(7000, 1, 0.9)},
    };
    for (const auto& entry : simple) {
        auto filter = preset(entry.identifier, entry.title, entry.image);
        // The high-pass of these four presets differs in frequency alone; gain 0 and Q 1.17 are
        // shared.
        filter->highPassProperties = band(entry.highPass, 0, 1.17);
        filter->peakingProperties1 = entry.peaking;
        filter->highShelfProperties = entry.highShelf;
        list.push_back(filter);
    }

    auto hiphop = preset("hiphop", "Hip Hop", "HM2 Nail");
    hiphop->peakingProperties1 = band(80, 5, 1.61);
    hiphop->peakingProperties2 = band(250, 4, 2.54);
    hiphop->peakingProperties3 = band(1000, 1, 0.8);
    list.push_back(hiphop);

    auto electronic = preset("electronic", "Electronic", "Manley MNU");
    electronic->highPassProperties = band(30, 0, 1.17);
    // Without explicit gains a peaking band scales with the intensity: this one gives -3, -6 and
    // -12 dB.
    electronic->peakingProperties1 = band(400, -6, 1.8);
    electronic->highShelfProperties = band(7000, 1, 0.9);
    list.push_back(electronic);

    auto jazz = preset("jazz", "Jazz", "maselec-mea-2-mastering-eq");
    jazz->highPassProperties = band(40, 0, 1.3);
    jazz->peakingProperties1 = band(200, 4, 0.8);
    list.push_back(jazz);

    // Unlike "jazz" or "pop", this identifier has capitals, and an exact string comparison must
    // spell it the same way.
    auto lofi = preset("LoFi", "LoFi", "lofi-eq");
    lofi->highPassProperties = band(1000, -5, 0.8);
    lofi->peakingProperties1 = band(1000, 2.5, 0.8, Gains{0, 2.5, 5});
    lofi->peakingProperties2 = band(2641, 2.5, 0.1, Gains{0, 2.5, 5});
    lofi->lowPassProperties = band(10000, -5, 0.8);
    list.push_back(lofi);

    auto metal = preset("Heavy Metal", "Heavy Metal", "heavymetal-eq");
    // Explicit gains replace the scaling: this band gives 2, 4 and 6 dB, where scaling would give
    // 2, 4 and 8.
    metal->peakingProperties1 = band(125, 4, 0.8, Gains{2, 4, 6});
    metal->peakingProperties2 = band(500, -5, 0.5, Gains{-3, -5, -7});
    metal->lowPassProperties = band(8000, -0.4, 0.92);
    list.push_back(metal);

    auto latin = preset("latin", "Latin", "Prism Sound");
    latin->highPassProperties = band(30, 0, 1.17);
    latin->peakingProperties1 = band(230, 4, 1.61);
    latin->peakingProperties2 = band(400, -5, 1.8);
    latin->highShelfProperties = band(7000, 1, 0.9);
    list.push_back(latin);

    auto newage = preset("newage", "New Age", "purpleRain");
    newage->highPassProperties = band(50, 0, 1.17);
    newage->peakingProperties1 = band(400, -5, 1.8);
    newage->highShelfProperties = band(7000, 1, 0.9);
    list.push_back(newage);

    auto phonk = preset("phonk", "Phonk", "phonk-eq");
    // A high-pass band is not scaled by intensity, so without explicit gains it would stay at 5 dB
    // throughout.
    phonk->highPassProperties = band(60, 5, 0.8, Gains{3, 5, 7});
    phonk->peakingProperties1 = band(90, 0, 0.8, Gains{0, 0, 0});
    phonk->peakingProperties2 = band(1500, 5, 0.8, Gains{3, 5, 7});
    phonk->lowPassProperties = band(4000, 4, 0.8, Gains{2, 4, 6});
    list.push_back(phonk);

    auto pop = preset("pop", "Pop", "spectra_sonics_v610");
    pop->highPassProperties = band(50, 0, 1.17);
    pop->peakingProperties1 = band(500, -5, 1.8);
    pop->peakingProperties2 = band(1500, 2, 0.8);
    pop->highShelfProperties = band(7000, 2, 0.9);
    list.push_back(pop);

    auto rbsoul = preset("rbsoul", "R&B / Soul", "TubeTechEQ1AM");
    rbsoul->highPassProperties = band(30, 0, 1.17);
    rbsoul->peakingProperties1 = band(200, 4, 1.61);
    rbsoul->peakingProperties2 = band(1000, 2, 0.8);
    rbsoul->highShelfProperties = band(7000, 1, 0.9);
    list.push_back(rbsoul);

    return list;
}

} // namespace MasteringModel
