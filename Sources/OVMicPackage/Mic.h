#pragma once

#include "UIKit/Drawing/UIImage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace OVMicPackage {

enum class MicCategory { speech = 0, music = 1 };

// Chooses the order of the models in Mic::allMics(for:includeFilters:).
enum class MicInstrument { drums = 0, vocals = 1, bass = 2, other = 3, generic = 4 };

// One equaliser band of a profile.
struct MicProperties {
    double frequency = 0; // Hz
    double gain = 0;      // dB
    double q = 0.707;
    bool operator==(const MicProperties&) const = default;
};

class Effect {
public:
    std::string name;
};

// A sound profile: names, texts, pictures, category, gain factor, reverb flag and up to six
// equaliser bands (a low shelf, four peaking bands, a high shelf). Each profile of the catalogue is
// an instance of one subclass; the class-level lists make new instances on every call.
class Mic {
public:
    using Ref = std::shared_ptr<Mic>;

    Mic() = default;
    virtual ~Mic() = default;
    Mic(const Mic&) = default;
    Mic& operator=(const Mic&) = default;

    UIKit::UIImage image = UIKit::UIImage::empty();
    UIKit::UIImage smallImage = UIKit::UIImage::empty();
    std::string fullname;
    std::string shortname;
    std::string info;
    std::string extendedInfo;
    std::vector<Effect> effects;
    double gainFactor = 1.0;
    MicCategory category = MicCategory::music;
    bool hasReverb = false;
    std::optional<MicProperties> lowShelfProperties;
    std::optional<MicProperties> peakingProperties1;
    std::optional<MicProperties> peakingProperties2;
    std::optional<MicProperties> peakingProperties3;
    std::optional<MicProperties> peakingProperties4;
    std::optional<MicProperties> highShelfProperties;

    const std::string& identifier() const { return shortname; }

    // The profiles of `category` among the neutral profile and the generic order of the models.
    static std::vector<Ref> allMics(MicCategory category);
    // The neutral profile, the four tone filters when asked for, then the 20 models in the order
    // of `instrument`.
    static std::vector<Ref> allMics(MicInstrument instrument, bool includeFilters);
    // The 20 models in the generic order.
    static std::vector<Ref> allMicsExceptNoMic();

protected:
    // The picture `name` of the application's main bundle, or an empty picture.
    static UIKit::UIImage picture(const std::string& name);
};

} // namespace OVMicPackage
