#pragma once

#include <optional>
#include <string>

namespace UIKit {

// The application's event loop: the window system's events and the main run loop's tasks
// (main-queue work, timers, animation completions), all on the main thread.
namespace EventLoop {
// Why the application's windows cannot be shown, or nothing when they may be: the environment
// must name a display of the window system it asks the toolkit for (QT_QPA_PLATFORM, else the
// session's Wayland or X display). A platform that needs no display (offscreen) always may.
std::optional<std::string> reasonNoDisplay();
// Creates the application object of the window system if there is none yet. Should the toolkit
// still fail to reach its display, the process ends there with status 1 and one line saying so
// on standard error, never in an abort. The object sets the process's locale from the environment,
// so it is made before any thread that reads the locale starts.
void makeApplication();
// Makes the application object and lets the window system's loop run the main run loop's tasks.
void prepare();
// Runs until quit(); returns the exit code.
int run();
void quit(int exitCode = 0);

// A screen shown inside another program's window (a plug-in's screen in its host), on the
// host's thread, with events pumped by the host's calls to processEvents().
//
// Why such a screen cannot be shown in this process, or nothing when it can: there must be an X
// display to connect to, and the process must not run a window system toolkit that would clash
// with ours (an application object of the host's own, or the older major version of it).
std::optional<std::string> reasonEmbeddingIsImpossible();
// Creates the application object for embedded screens (on the X display, whatever platform the
// environment asks for, with Qt's own event dispatcher, so that pumping it never runs the host's
// GLib main loop) if there is none yet, leaving the host's locale as it was.
void prepareEmbedded();
// Handles what is pending: window system events and due tasks of the main run loop.
void processEvents();
} // namespace EventLoop

} // namespace UIKit
