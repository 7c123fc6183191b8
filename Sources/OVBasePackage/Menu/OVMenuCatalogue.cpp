/*
 * Holds the fixed list of recommended applications from which the menu controller makes its lower
 * rows. The name is also the key for the store identifier, and the pitch is the key for its
 * translation, so rewording either one changes a lookup.
 */
#include "OVBasePackage/Menu/OVMenuCatalogue.h"

namespace OVBasePackage {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Position matters beyond display order: the menu controller ends the pitches of the
// first four entries with a line break, so an entry inserted among them pushes another out of that
// group.
const std::vector<OVMenuCatalogueEntry>& ovMenuCatalogue() {
    static const std::vector<OVMenuCatalogueEntry> entries = {
        {"Glintora", "Remove background noise in videos", "menu.glintora"},
        {"TV Video Remix", "Split & remix audio in videos", "menu.tvvremix"},
        {"Tavik Remix", "AI Audio Stem Separator", "menu.tvremix"},
        {"OSKEL", "AI Video Generator", "menu.oskel"},
        {"Purlow", "Denoise & clean the sound of your video", "menu.purlow"},
        // The free edition of this product: its own row is left out.
        {"Velmora", "Audio mastering for podcasts & music", "menu.velmora"},
        {"Cendry", "Add reverb & delay to your audio", "menu.cendry"},
        {"Framora", "Instant audio post-production for videos", "menu.framora"},
        {"Lumvane", "Add reverb to your videos", "menu.lumvane"},
        {"Tavik", "Mic Modeler & Recorder", "menu.tavik"},
        {"Tavik MultiTrack", "Multitrack mic modeler & recorder", "menu.tvmt"},
        {"Tavik Video", "Edit audio of a video with mic models & fx", "menu.tvv"},
        {"Tavik Camera", "The best sounding video camera", "menu.tvc"},
        {"Moskar", "Get super hearing & recording powers", "menu.moskar"},
        {"Dravel", "Easily boost the sound of your audio or video", "menu.dravel"},
    };
    return entries;
}

} // namespace OVBasePackage
