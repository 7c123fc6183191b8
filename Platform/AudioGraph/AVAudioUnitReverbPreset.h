#pragma once

namespace AudioGraph {

// The factory voicings of the room reverb node. Raw values are stored and exchanged.
enum class AVAudioUnitReverbPreset : int {
    smallRoom = 0,
    mediumRoom = 1,
    largeRoom = 2,
    mediumHall = 3,
    largeHall = 4,
    plate = 5,
    mediumChamber = 6,
    largeChamber = 7,
    cathedral = 8,
    largeRoom2 = 9,
    mediumHall2 = 10,
    mediumHall3 = 11,
    largeHall2 = 12,
};

} // namespace AudioGraph
