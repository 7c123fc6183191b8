#pragma once

namespace Services {

// Makes the application's idle timer hold the desktop's screensaver off: while it is disabled, an
// inhibit is held on the session bus (org.freedesktop.ScreenSaver) and let go with its cookie when
// it is enabled again; without a session bus or a service that answers, each change is a logged
// no-op. Main thread only.
void inhibitScreenSaverWhileIdleTimerDisabled();

} // namespace Services
