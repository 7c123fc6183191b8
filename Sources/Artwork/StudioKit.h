#pragma once

// Drawing parts the card pictures are assembled from: a lit studio backdrop and the pieces of
// studio hardware (panels, knobs, meters, lamps, switches, valves, speakers, reels, faders, keys).
// Everything is drawn in points with light falling from above, so the pictures share one style.

#include "UIKit/Drawing/CGContext.h"
#include "UIKit/Drawing/CGPath.h"

#include <string>
#include <vector>

namespace Artwork {

using UIKit::CGContext;
using UIKit::CGFloat;
using UIKit::CGPoint;
using UIKit::CGRect;
using UIKit::CGSize;
using UIKit::UIColor;

// Mixes `colour` towards white (amount > 0) or black (amount < 0).
UIColor shade(const UIColor& colour, double amount);

// Fills `shape` with a linear gradient running from `from` to `to`.
void fillGradient(CGContext& context, const UIKit::CGPath& shape,
                  const std::vector<UIKit::CGGradientStop>& stops, CGPoint from, CGPoint to);

// A dark studio wall with a coloured glow behind the hardware and a desk edge at `deskY`.
void drawBackdrop(CGContext& context, CGSize size, const UIColor& glow, CGFloat deskY);
// A soft shadow on the desk under an object whose lower edge spans `footprint`.
void drawContactShadow(CGContext& context, const CGRect& footprint);

// A unit standing on the desk: its contact shadow, lid, faceplate and (optionally) rack ears.
void drawRackUnit(CGContext& context, const CGRect& face, const UIColor& top, const UIColor& bottom,
                  bool ears = true);

// A rack faceplate: vertical gradient between `top` and `bottom`, a bevel, and optional rack ears
// with screws (the ears are drawn outside `face`).
void drawFaceplate(CGContext& context, const CGRect& face, const UIColor& top, const UIColor& bottom,
                   CGFloat corner = 3);
// The lid of a unit seen slightly from above: a strip of `depth` points over `face`.
void drawChassisTop(CGContext& context, const CGRect& face, CGFloat depth, const UIColor& colour);
void drawRackEars(CGContext& context, const CGRect& face, const UIColor& colour);
// Fine horizontal brushing over `rect`.
void drawBrushing(CGContext& context, const CGRect& rect, double strength = 0.06);
void drawScrew(CGContext& context, CGPoint centre, CGFloat radius);

struct KnobLook {
    UIColor cap;
    UIColor pointer;
    bool skirt = false;       // a wider ring at the base
    bool chickenHead = false; // a pointer-shaped cap
    bool fluted = false;      // grip ridges round the rim
};
namespace Knobs {
KnobLook aluminium();
KnobLook black();
KnobLook cream();
KnobLook chickenHead(const UIColor& colour);
KnobLook coloured(const UIColor& colour);
} // namespace Knobs
// A knob turned to `value` (0 … 1 over a 300° sweep).
void drawKnob(CGContext& context, CGPoint centre, CGFloat radius, const KnobLook& look, double value);
// Tick marks round a knob, `count` of them over the same sweep.
void drawKnobScale(CGContext& context, CGPoint centre, CGFloat radius, int count, const UIColor& colour);

// A moving-coil meter with a back-lit face of `face` colour and its needle at `value` (0 … 1).
void drawVUMeter(CGContext& context, const CGRect& window, const UIColor& face, double value);
// A row of segment lamps lit up to `level` (0 … 1), green to amber to red.
void drawLadderMeter(CGContext& context, const CGRect& rect, int segments, double level, bool vertical);

void drawLamp(CGContext& context, CGPoint centre, CGFloat radius, const UIColor& colour, bool lit);
void drawToggle(CGContext& context, CGPoint centre, CGFloat size, bool up);
void drawPushButton(CGContext& context, const CGRect& rect, const UIColor& colour, bool lit);
// A recessed window (display, valve window, cassette window).
void drawInset(CGContext& context, const CGRect& rect, CGFloat corner, const UIColor& fill);
void drawGlassSheen(CGContext& context, const CGRect& rect, CGFloat corner);

void drawLegend(CGContext& context, const std::string& text, const CGRect& rect, CGFloat size,
                const UIColor& colour, bool bold = false);
// A small caption centred on `centreX` with its top at `y`.
void drawCaption(CGContext& context, const std::string& text, CGFloat centreX, CGFloat y, CGFloat size,
                 const UIColor& colour);

// A glowing vacuum valve standing in `rect`.
void drawValve(CGContext& context, const CGRect& rect, double glow);
void drawGrille(CGContext& context, const CGRect& rect, CGFloat corner, const UIColor& cloth);
void drawSpeakerCone(CGContext& context, CGPoint centre, CGFloat radius, const UIColor& cone);
void drawReel(CGContext& context, CGPoint centre, CGFloat radius, CGFloat tapeRadius, double angle);
void drawFader(CGContext& context, CGPoint top, CGFloat length, double position, const UIColor& cap);
void drawKeyboard(CGContext& context, const CGRect& rect, int whiteKeys);

} // namespace Artwork
