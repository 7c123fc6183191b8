/*
 * Pairs the resource name of each preset card with the canvas size and the function that draws it.
 * The table stores function pointers, so building it draws nothing; a picture is drawn when its
 * function is called with a context.
 */
#include "Artwork/CardPictures.h"

#include "Artwork/CardDrawings.h"

namespace Artwork {

const std::vector<Picture>& cardPictures() {
    // Built at the first call and shared from then on, so the returned reference stays valid. The
    // names are lookup keys: spelling, case and spaces must match what the presets ask for.
    static const std::vector<Picture> pictures = {
        {"Dangerous MASTER", kCardPictureSize, drawMasteringConsole},
        {"greengear", kCardPictureSize, drawVoiceMicrophone},
        {"blackBox", kCardPictureSize, drawAmplifierStack},
        {"Avalon_Design_VT_747", kCardPictureSize, drawValveChannel},
        {"Crane Song", kCardPictureSize, drawReelToReel},
        {"culturevulturemasteringplus", kCardPictureSize, drawValveSaturator},
        {"EMI RS", kCardPictureSize, drawConsoleStrips},
        {"HM2 Nail", kCardPictureSize, drawDrumMachine},
        {"Manley MNU", kCardPictureSize, drawSynthesiser},
        {"maselec-mea-2-mastering-eq", kCardPictureSize, drawSteppedEqualiser},
        {"lofi-eq", kCardPictureSize, drawCassette},
        {"heavymetal-eq", kCardPictureSize, drawDistortionPedal},
        {"Prism Sound", kCardPictureSize, drawGraphicEqualiser},
        {"purpleRain", kCardPictureSize, drawHallReverb},
        {"phonk-eq", kCardPictureSize, drawTurntable},
        {"spectra_sonics_v610", kCardPictureSize, drawStudioMonitors},
        {"TubeTechEQ1AM", kCardPictureSize, drawValveEqualiser},
    };
    return pictures;
}

} // namespace Artwork
