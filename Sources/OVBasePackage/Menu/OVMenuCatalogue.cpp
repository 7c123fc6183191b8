#include "OVBasePackage/Menu/OVMenuCatalogue.h"

namespace OVBasePackage {

const std::vector<OVMenuCatalogueEntry>& ovMenuCatalogue() {
    static const std::vector<OVMenuCatalogueEntry> entries = {
        {"Glintora", "Remove background noise in videos", "menu.glintora", "1582741063"},
        {"TV Video Remix", "Split & remix audio in videos", "menu.tvvremix", "1609832154"},
        {"Tavik Remix", "AI Audio Stem Separator", "menu.tvremix", "1563390217"},
        {"OSKEL", "AI Video Generator", "menu.oskel", "6478120935"},
        {"Purlow", "Denoise & clean the sound of your video", "menu.purlow", "1534418872"},
        // The free edition of this product: its own row is left out.
        {"Velmora", "Audio mastering for podcasts & music", "menu.velmora", "1459237105"},
        {"Cendry", "Add reverb & delay to your audio", "menu.cendry", "1517264490"},
        {"Framora", "Instant audio post-production for videos", "menu.framora", "6447025318"},
        {"Lumvane", "Add reverb to your videos", "menu.lumvane", "1541187726"},
        {"Tavik", "Mic Modeler & Recorder", "menu.tavik", "1228735910"},
        {"Tavik MultiTrack", "Multitrack mic modeler & recorder", "menu.tvmt", "1376650481"},
        {"Tavik Video", "Edit audio of a video with mic models & fx", "menu.tvv", "1441909537"},
        {"Tavik Camera", "The best sounding video camera", "menu.tvc", "1470266328"},
        {"Moskar", "Get super hearing & recording powers", "menu.moskar", "1255613804"},
        {"Dravel", "Easily boost the sound of your audio or video", "menu.dravel", "1497025561"},
    };
    return entries;
}

std::string ovCatalogueAppId(const std::string& name) {
    for (const auto& entry : ovMenuCatalogue())
        if (entry.name == name)
            return entry.appId;
    return {};
}

} // namespace OVBasePackage
