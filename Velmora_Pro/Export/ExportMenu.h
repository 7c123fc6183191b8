#pragma once

#include "Velmora_Pro/Export/ExportTypes.h"

// The export menu over the main screen: the format sheet, then a quality alert and a sample-rate
// alert for the audio formats, ending in startExport(). Every action holds the screen weakly and
// does nothing once it is gone. Main thread.
namespace VelmoraPro {

class MainViewController;

void showExportMenu(MainViewController& screen);
void showM4aQualityMenu(MainViewController& screen);
void showMp3QualityMenu(MainViewController& screen);
void showWavQualityMenu(MainViewController& screen);
void showSampleRateMenu(MainViewController& screen, ExportType type, Mp3Type mp3Type, WAVType wavType,
                        int channels, const VideoExportOptions& options);
// Opens the reel or the video export screen; nothing for the audio formats.
void openReelOrVideoExport(MainViewController& screen, ExportType type);

} // namespace VelmoraPro
