#include "Velmora_Pro/Artwork/CardPictures.h"

#include "Velmora_Pro/Artwork/CardDrawings.h"

namespace VelmoraPro::Artwork {

const std::vector<CardPicture>& cardPictures() {
    static const std::vector<CardPicture> pictures = {
        {"Dangerous MASTER", drawMasteringConsole},
        {"greengear", drawVoiceMicrophone},
        {"blackBox", drawAmplifierStack},
        {"Avalon_Design_VT_747", drawValveChannel},
        {"Crane Song", drawReelToReel},
        {"culturevulturemasteringplus", drawValveSaturator},
        {"EMI RS", drawConsoleStrips},
        {"HM2 Nail", drawDrumMachine},
        {"Manley MNU", drawSynthesiser},
        {"maselec-mea-2-mastering-eq", drawSteppedEqualiser},
        {"lofi-eq", drawCassette},
        {"heavymetal-eq", drawDistortionPedal},
        {"Prism Sound", drawGraphicEqualiser},
        {"purpleRain", drawHallReverb},
        {"phonk-eq", drawTurntable},
        {"spectra_sonics_v610", drawStudioMonitors},
        {"TubeTechEQ1AM", drawValveEqualiser},
    };
    return pictures;
}

} // namespace VelmoraPro::Artwork
