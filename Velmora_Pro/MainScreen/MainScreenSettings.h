/*
 * Names the user-defaults keys and the link addresses as compile-time constants, so that the code
 * using them shares one spelling.
 */
#pragma once

// What the main screen keeps in the standard user defaults, and the links its side menu shows.
namespace VelmoraPro::MainScreenSettings {

// The key strings are the stored names: after changing one, values saved under the old name are no
// longer found, so a rename has to carry them over.
inline constexpr const char* didShowTutorial = "didShowTutorial";
inline constexpr const char* lastSelectedFilterIndex = "lastSelectedFilterIndex";
inline constexpr const char* lastSelectedPresetPrefix = "lastSelectedPreset_";
inline constexpr const char* lastSelectedGain = "lastSelectedGain";

inline constexpr const char* tutorialLink = "https://velmora.app/tutorial";
inline constexpr const char* tipsAndTricksLink = "https://velmora.app/tips";
inline constexpr const char* twitterLink = "https://x.com/velmoraapp";
inline constexpr const char* facebookLink = "https://facebook.com/velmoraapp";
inline constexpr const char* instagramLink = "https://instagram.com/velmoraapp";
inline constexpr const char* tiktokLink = "https://tiktok.com/@velmoraapp";
inline constexpr const char* youtubeLink = "https://youtube.com/@velmoraapp";
inline constexpr const char* blueSkyLink = "https://bsky.app/profile/velmora.app";

} // namespace VelmoraPro::MainScreenSettings
