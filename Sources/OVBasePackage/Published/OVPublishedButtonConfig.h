#pragma once

#include <string>

namespace OVBasePackage {

// The actions an after-export screen can offer, in declaration order.
enum class OVPublishedButtonConfig {
    oskel,
    purlow,
    velmora,
    glintora,
    cendry,
    lumvane,
    framora,
    tavikmultitrack,
    tavik,
    tavikvideo,
    tavikcamera,
    moskar,
    share,
    saveToDisk,
    saveInPhotos,
    transcribeFromAudio,
    transcribeFromVideo,
    tvremix,
    tvvremix,
};

// The button title of `config`, localised against the package's bundle.
std::string title(OVPublishedButtonConfig config);

// The console label written before a row's hand-off (empty for the rows that hand nothing to a
// sibling application).
std::string sendingLogLabel(OVPublishedButtonConfig config);

} // namespace OVBasePackage
