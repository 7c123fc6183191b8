#pragma once

// The drawing of each card picture, grouped by family (rack units, consoles, speakers and
// microphones, tape machines, instruments). Each draws a whole card canvas.

#include "UIKit/Drawing/CGContext.h"

namespace Artwork {

// Rack units.
void drawMasteringConsole(UIKit::CGContext& context);
void drawValveChannel(UIKit::CGContext& context);
void drawValveSaturator(UIKit::CGContext& context);
void drawSteppedEqualiser(UIKit::CGContext& context);
void drawHallReverb(UIKit::CGContext& context);
void drawValveEqualiser(UIKit::CGContext& context);
// Consoles.
void drawConsoleStrips(UIKit::CGContext& context);
void drawGraphicEqualiser(UIKit::CGContext& context);
// Speakers and microphones.
void drawVoiceMicrophone(UIKit::CGContext& context);
void drawAmplifierStack(UIKit::CGContext& context);
void drawStudioMonitors(UIKit::CGContext& context);
// Tape machines.
void drawReelToReel(UIKit::CGContext& context);
void drawCassette(UIKit::CGContext& context);
// Instruments.
void drawDrumMachine(UIKit::CGContext& context);
void drawSynthesiser(UIKit::CGContext& context);
void drawDistortionPedal(UIKit::CGContext& context);
void drawTurntable(UIKit::CGContext& context);

} // namespace Artwork
