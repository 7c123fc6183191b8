/*
 * Turns an action into its button title or console label by using the enum value as an index into
 * one constant table. A title is then looked up in the package's strings at each call, while a
 * label is returned as written in the table. Both lookups rely on the rows standing in the order
 * of the enum.
 */
#include "OVBasePackage/Published/OVPublishedButtonConfig.h"

#include "UIKit/Application/BundleResources.h"

#include <iterator>

namespace OVBasePackage {

namespace {

struct Row {
    const char* title;
    const char* logLabel;
};

// One row per case, in declaration order.
constexpr Row rows[] = {
    {"Create AI Video w/ OSKEL", "Sending to OSKEL: "},
    {"Denoise w/ Purlow", "Sending to Purlow: "},
    {"Master w/ Velmora", "Sending to Velmora: "},
    {"Denoise w/ Glintora", "Sending to Glintora: "},
    {"Add Reverb w/ Cendry", "Sending to Cendry: "},
    {"Add Reverb w/ Lumvane", "Sending to Lumvane: "},
    {"EQ with Framora", "Sending to Framora: "},
    {"Export to Tavik MultiTrack", "Sending to TVMT: "},
    {"Export to Tavik", "Sending to Tavik [not available yet]: "},
    {"Cut Up Audio w/ TVV", "Sending to Tavik Video: "},
    {"Export to Tavik Camera", "Sending to TavikCamera [not available yet]: "},
    {"Export to Moskar", "Sending to Moskar [not available yet]: "},
    {"Share", ""},
    {"Save to Files", ""},
    {"Save in Videos Folder", ""},
    {"Transcribe to Text", ""},
    {"Transcribe to Text", ""},
    {"Split into Stems & Remix", "Sending to TV Remix: "},
    {"Record New Audio", "Sending to TVV Remix: "},
};
// The last case, tvvremix, has the value 18, so 19 rows are required. This catches a missing row
// but not two rows in swapped order.
static_assert(std::size(rows) == std::size_t(OVPublishedButtonConfig::tvvremix) + 1);

} // namespace

std::string title(OVPublishedButtonConfig config) {
    return UIKit::sharedPackageBundle().localizedString(rows[std::size_t(config)].title);
}

std::string sendingLogLabel(OVPublishedButtonConfig config) {
    return rows[std::size_t(config)].logLabel;
}

} // namespace OVBasePackage
