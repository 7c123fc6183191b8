#pragma once

namespace Services {

// Publishing the player to the desktop's media controls (MPRIS on the session bus, under
// "org.mpris.MediaPlayer2.velmora_pro"). Begin needs the application's event loop to exist;
// without a session bus it logs one line and the application works without media controls.
// Returns whether the desktop bridge is up.
bool beginReceivingRemoteControlEvents();
void endReceivingRemoteControlEvents();

} // namespace Services
