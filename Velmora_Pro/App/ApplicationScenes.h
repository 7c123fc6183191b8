#pragma once

// Registers the application's storyboards (the main storyboard with the main screen and the
// onboarding) before the application launches.
void registerApplicationScenes();
