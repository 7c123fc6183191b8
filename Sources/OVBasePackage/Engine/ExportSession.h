#pragma once

#include "AVFoundation/AVAudioFile.h"

#include <cstdint>
#include <functional>

namespace OVBasePackage {

class OVAudioEngine;

// An export's hold on an engine's transport, from its construction to its destruction, both on
// the main thread. While it is held the engine refuses every transport operation it is asked for
// by anyone else (play, pause, stop, rewind, a new position, a new file, a route change's restart);
// only the session drives the player, on the thread that renders the export. Constructed while
// another session holds the engine, it holds nothing and drives nothing.
class ExportSession {
public:
    explicit ExportSession(OVAudioEngine& engine);
    ~ExportSession();
    ExportSession(const ExportSession&) = delete;
    ExportSession& operator=(const ExportSession&) = delete;

    bool holds() const { return holds_; }
    OVAudioEngine& engine() const { return engine_; }

    // The transport for the render, on the rendering thread; nothing when the session holds nothing.
    void play();
    void stop();
    void rewind();
    // Renders through the engine's graph into `file`, the player started from its start by the
    // prerender step; the graph engine's error passes through. Refused (an error) without the hold.
    void renderToFile(AVFoundation::AVAudioFile& file, uint32_t maximumFrameCount, double duration,
                      const std::function<void(double)>& progress);

private:
    OVAudioEngine& engine_;
    bool holds_;
};

} // namespace OVBasePackage
