/*
 * Describes the promotion screens as data and registers them as storyboard scenes, so that a
 * screen can be made later from its identifier alone. Each table row pairs an identifier with a
 * factory that holds the row's texts; registration hands these to the storyboard under the
 * package's bundle path and name. Code that shows a promotion must register first and then look
 * the storyboard up under the same path and name.
 */
#include "OVBasePackage/Advertiser/OVAdvertisementStoryboard.h"

#include "OVBasePackage/Advertiser/OVOskelAdvertisementViewController.h"
#include "OVBasePackage/Advertiser/OVSiblingAdvertisements.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UIStoryboard.h"

using namespace UIKit;

namespace OVBasePackage::OVAdvertisementStoryboard {
namespace {

// Makes a factory for one kind of screen, which must be constructible from the content. The lambda
// captures the content by value because it runs long after the parameter is gone, and each call
// makes a new screen, so showings share no view state.
template <typename Screen> UIStoryboard::Factory scene(OVAdvertisementContent content) {
    return [content] { return std::make_shared<Screen>(content); };
}

} // namespace

// Registration and lookup both take the path from here, which keeps them in agreement.
std::string bundlePath() {
    return sharedPackageBundle().resourcePath().string();
}

void registerScenes() {
    const std::string bundle = bundlePath();
    // The texts of a row are, in order, application name, icon name, headline, message and button
    // title. The name finds the store page, and the last three serve as keys for the translated
    // strings, so rewording any of these here means changing the matching entry elsewhere too.
    const std::pair<const char*, UIStoryboard::Factory> scenes[] = {
        {"GlintoraAdvertisement1",
         scene<OVGlintoraAdvertisementViewController>(
             {"Glintora", "menu.glintora", "Clear voices in every video",
              "Glintora takes wind, traffic and hum out of the sound of your videos, in one click.",
              "Try Glintora"})},
        {"GlintoraAdvertisement2",
         scene<OVGlintoraAdvertisementViewController>(
             {"Glintora", "menu.glintora", "Noisy clip? Make it clean.",
              "Remove background noise from the videos you film and keep only what matters.",
              "Get Glintora"})},
        {"TVRemixAdvertisement1",
         scene<OVTVRemixAdvertisementViewController>(
             {"Tavik Remix", "menu.tvremix", "Split any song into stems",
              "Vocals, drums, bass and the rest, each on its own track, ready to remix.",
              "Try Tavik Remix"})},
        {"TVRemixAdvertisement2",
         scene<OVTVRemixAdvertisementViewController>(
             {"Tavik Remix", "menu.tvremix", "Make a karaoke of any song",
              "Take the vocals out, or keep only them, with our stem separator.", "Get Tavik Remix"})},
        {"TVRemixAdvertisement3",
         scene<OVTVRemixAdvertisementViewController>(
             {"Tavik Remix", "menu.tvremix", "Your songs, in pieces",
              "Separate vocals and instruments and mix them again the way you like.", "Try Tavik Remix"})},
        {"TVVideoRemixAdvertisement1",
         scene<OVTVVideoRemixAdvertisementViewController>(
             {"TV Video Remix", "menu.tvvremix", "Remix the sound of your videos",
              "Split the audio of a video into voice, music and effects, and balance them again.",
              "Try TV Video Remix"})},
        {"TVVideoRemixAdvertisement2",
         scene<OVTVVideoRemixAdvertisementViewController>(
             {"TV Video Remix", "menu.tvvremix", "Turn the music down, keep the voice",
              "Every part of a video's sound on its own slider.", "Get TV Video Remix"})},
        {"OskelAdvertisement",
         scene<OVOskelAdvertisementViewController>(
             {"OSKEL", "menu.oskel", "Turn your audio into a video",
              "OSKEL makes a video to go with your sound, ready to post.", "Try OSKEL"})},
    };
    for (const auto& [identifier, factory] : scenes)
        UIStoryboard::registerScene(bundle, name, identifier, factory);
    // The identifier repeats the one in the last table row; rename both together, or the movie
    // player is tied to a scene that does not exist.
    OVEmbeddedMovie::registerMoviePlayer(bundle, name, playerScene, {"OskelAdvertisement"});
}

} // namespace OVBasePackage::OVAdvertisementStoryboard
