#pragma once

#include "MasteringModel/Presets/MicProperties.h"

#include <array>
#include <optional>
#include <string>

namespace MasteringModel {

// The eight band slots of a preset, in processing order.
enum class BandSlot { highPass, lowShelf, peaking1, peaking2, peaking3, peaking4, highShelf, lowPass };
inline constexpr std::array<BandSlot, 8> kBandSlots = {
    BandSlot::highPass, BandSlot::lowShelf, BandSlot::peaking1,  BandSlot::peaking2,
    BandSlot::peaking3, BandSlot::peaking4, BandSlot::highShelf, BandSlot::lowPass};
// The six bands the custom editor edits, its strips 0 to 5.
inline constexpr std::array<BandSlot, 6> kEditableBandSlots = {BandSlot::lowShelf, BandSlot::peaking1,
                                                               BandSlot::peaking2, BandSlot::peaking3,
                                                               BandSlot::peaking4, BandSlot::highShelf};

bool isPeaking(BandSlot slot);

// One mastering preset. Shared by reference: the list and its users see the same object.
class Filter {
public:
    std::string title;
    std::string identifier;
    std::string subtitle;
    // Resource name of the card picture; the card view turns it into an image. Empty: no picture.
    std::string image;
    bool useLimiter = false;
    bool convertDBtoGain = false;
    std::optional<MicProperties> highPassProperties;
    std::optional<MicProperties> lowShelfProperties;
    std::optional<MicProperties> peakingProperties1;
    std::optional<MicProperties> peakingProperties2;
    std::optional<MicProperties> peakingProperties3;
    std::optional<MicProperties> peakingProperties4;
    std::optional<MicProperties> highShelfProperties;
    std::optional<MicProperties> lowPassProperties;

    std::optional<MicProperties>& band(BandSlot slot);
    const std::optional<MicProperties>& band(BandSlot slot) const;
    // The slots the preset has a band in: the number of filters its chain is made of.
    long presentBandCount() const;
};

} // namespace MasteringModel
