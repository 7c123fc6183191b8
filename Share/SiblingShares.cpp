/*
 * Describes each sibling application as plain data and passes it to a shared base class that does
 * the work. A constructor fills one braced description (name, pasteboard type, URL formats, prompt
 * title and text, web page, sending texts, flag) and hands it whole to VideoHandOff or
 * SoundHandOff; the constructors hold no logic of their own. The objects are function-local
 * statics, so each is built at the first call of its sharedInstance and later calls return the
 * same one. The values are matched by position, so their order must follow the type the base
 * expects.
 */
#include "Share/SiblingShares.h"

namespace Share {

namespace {

// Where the sibling applications can be had; each page can be replaced in the settings.
std::string defaultPage(const std::string& slug) {
    // The slug is appended as it stands, without escaping, so it must already be valid as a URL
    // path segment: lower case words joined by hyphens, as in "tavik-multitrack".
    return "https://velmora.app/apps/" + slug;
}

} // namespace

PurlowShare& PurlowShare::sharedInstance() {
    // C++ guarantees that a function-local static is initialised once even when several threads
    // arrive together; the others wait until the constructor has finished. The reference stays
    // valid until static objects are destroyed at exit.
    static PurlowShare instance;
    return instance;
}

// The one description here with sending texts and a true flag; the others pass an empty list and
// false. The two texts stand in the same order as the two URL formats, Pro before Free, so reorder
// both lists together.
PurlowShare::PurlowShare()
    : VideoHandOff({"PurlowShare",
                    "public.movie",
                    {"purlowpro://addFromPaste?%@", "purlow://addFromPaste?%@"},
                    "Get Purlow",
                    "Video was copied and can now be pasted in other apps.\n\nGet Purlow to immediately "
                    "filter wind, hiss and other noise from your video.",
                    defaultPage("purlow"),
                    {"Sending to PL Pro", "Sending to PL Free"},
                    true}) {}

VelmoraShare& VelmoraShare::sharedInstance() {
    static VelmoraShare instance;
    return instance;
}

// The Pro scheme is listed before the plain one. Keep that order when editing, since the position
// in the list is all that tells the two entries apart. The %@ is Foundation's placeholder for a
// value and must stay in each format.
VelmoraShare::VelmoraShare()
    : SoundHandOff({"VelmoraShare",
                    "public.audio",
                    {"velmorapro://addFromPaste?%@", "velmora://addFromPaste?%@"},
                    "Get Velmora",
                    "Audio was copied and can now be pasted in other apps.\n\nGet Velmora to immediately "
                    "hear a boost in volume and overall sweetening of your audio.",
                    defaultPage("velmora"),
                    {},
                    false}) {}

CendryShare& CendryShare::sharedInstance() {
    static CendryShare instance;
    return instance;
}

// Differs from VelmoraShare in data alone: the same base, pasteboard type and list shapes, with
// its own schemes, texts and page.
CendryShare::CendryShare()
    : SoundHandOff({"CendryShare",
                    "public.audio",
                    {"cendrypro://addFromPaste?%@", "cendry://addFromPaste?%@"},
                    "Get Cendry",
                    "Audio was copied and can now be pasted in other apps.\n\nGet Cendry to add cool reverb "
                    "and delay effects your audio.",
                    defaultPage("cendry"),
                    {},
                    false}) {}

GlintoraShare& GlintoraShare::sharedInstance() {
    static GlintoraShare instance;
    return instance;
}

// A list with a single URL format, so code that walks the formats must take its length from the
// list and not assume a pair.
GlintoraShare::GlintoraShare()
    : VideoHandOff({"GlintoraShare",
                    "public.video",
                    {"glintora://addFromPaste?%@"},
                    "Get Glintora",
                    "Video was copied and can now be pasted in other apps.\n\nGet Glintora to get super "
                    "clean audio in all your videos.",
                    defaultPage("glintora"),
                    {},
                    false}) {}

TVMTShare& TVMTShare::sharedInstance() {
    static TVMTShare instance;
    return instance;
}

// Both entries carry the same scheme, so the list has two elements but names one URL format.
TVMTShare::TVMTShare()
    : SoundHandOff({"TVMTShare",
                    "public.audio",
                    {"tvmultitrack://addFromPaste?%@", "tvmultitrack://addFromPaste?%@"},
                    "Get Tavik MultiTrack",
                    "Audio was copied and can now be pasted in other apps.\n\nGet Tavik MultiTrack to use "
                    "your file as a master track in your new project.",
                    defaultPage("tavik-multitrack"),
                    {},
                    false}) {}

TVRemixShare& TVRemixShare::sharedInstance() {
    static TVRemixShare instance;
    return instance;
}

TVRemixShare::TVRemixShare()
    : SoundHandOff({"TVRemixShare",
                    "public.audio",
                    {"tvremix://addFromPaste?%@", "tvremix://addFromPaste?%@"},
                    "Get Tavik Remix",
                    "Audio was copied and can now be pasted in other apps.\n\nGet Tavik Remix to split stems "
                    "and instruments in your audio.",
                    defaultPage("tavik-remix"),
                    {},
                    false}) {}

TVVRemixShare& TVVRemixShare::sharedInstance() {
    static TVVRemixShare instance;
    return instance;
}

// Built on the video base with one URL format, while TVRemixShare uses the sound base with two
// entries; the similar class names do not make the two interchangeable.
TVVRemixShare::TVVRemixShare()
    : VideoHandOff({"TVVRemixShare",
                    "public.video",
                    {"tvvremix://addFromPaste?%@"},
                    "Get Tavik Video Remix",
                    "Video was copied and can now be pasted in other apps.\n\nGet Tavik Video Remix to remix "
                    "your videos and to record audio on top of it easily.",
                    defaultPage("tavik-video-remix"),
                    {},
                    false}) {}

OskelShare& OskelShare::sharedInstance() {
    static OskelShare instance;
    return instance;
}

OskelShare::OskelShare()
    : SoundHandOff({"OskelShare",
                    "public.audio",
                    {"oskel://addFromPaste?%@", "oskel://addFromPaste?%@"},
                    "Get OSKEL",
                    "Audio was copied and can now be pasted in other apps.\n\nGet OSKEL to add AI generated "
                    "artwork to your audio.",
                    defaultPage("oskel"),
                    {},
                    false}) {}

TavikVideoShare& TavikVideoShare::sharedInstance() {
    static TavikVideoShare instance;
    return instance;
}

// The type is "public.video" here but "public.movie" in PurlowShare and FramoraShare. These are
// distinct type identifiers, so changing one changes the type the hand-off is described with.
TavikVideoShare::TavikVideoShare()
    : VideoHandOff({"TavikVideoShare",
                    "public.video",
                    {"tavikvideopro://addFromPaste?%@", "tavikvideo://addFromPaste?%@"},
                    "Get Tavik Video",
                    "Video was copied and can now be pasted in other apps.\n\nGet Tavik Video to apply cool "
                    "reverb and delay effects to your video.",
                    defaultPage("tavik-video"),
                    {},
                    false}) {}

FramoraShare& FramoraShare::sharedInstance() {
    static FramoraShare instance;
    return instance;
}

// Uses "public.movie" with a Pro and a plain scheme, the same shape as PurlowShare but without its
// sending texts.
FramoraShare::FramoraShare()
    : VideoHandOff({"FramoraShare",
                    "public.movie",
                    {"framorapro://addFromPaste?%@", "framora://addFromPaste?%@"},
                    "Get Framora",
                    "Get Framora to apply the final master touch to your video.",
                    defaultPage("framora"),
                    {},
                    false}) {}

LumvaneShare& LumvaneShare::sharedInstance() {
    static LumvaneShare instance;
    return instance;
}

// The blank line inside the message comes from the two newlines in the literal; the adjacent
// literals are joined by the compiler, so the space before each line break in the source has to
// stay.
LumvaneShare::LumvaneShare()
    : VideoHandOff({"LumvaneShare",
                    "public.video",
                    {"lumvanepro://addFromPaste?%@", "lumvane://addFromPaste?%@"},
                    "Get Lumvane",
                    "Video was copied and can now be pasted in other apps.\n\nGet Lumvane to apply cool "
                    "reverb and delay effects to your video.",
                    defaultPage("lumvane"),
                    {},
                    false}) {}

} // namespace Share
