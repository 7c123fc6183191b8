#pragma once

namespace VelmoraPro {

// Registers the application's storyboards (the main storyboard with the main screen and the
// onboarding) before the application launches.
void registerApplicationScenes();

} // namespace VelmoraPro
