#pragma once

#include "AVFoundation/AVGeometry.h"
#include "AVFoundation/CMTime.h"
#include "AVFoundation/CVPixelBuffer.h"

#include <memory>
#include <vector>

namespace AVFoundation {

// The begin time of an animation that starts with the video: a layer animation's begin time of 0
// means "when added", so video time zero is asked for with this tiny positive time instead.
inline constexpr double AVCoreAnimationBeginTimeAtZero = 1e-100;

// Draws a layer tree over every frame of an export: the tree holds a video layer that shows the
// composed video frame, and the tree is drawn as it stands at the frame's video time. The layer
// kit supplies the drawing; an export asks it once per frame.
class AVVideoCompositionCoreAnimationTool {
public:
    virtual ~AVVideoCompositionCoreAnimationTool() = default;
    // Whether the drawing can differ anywhere in [from, to] of video time (an animation runs).
    virtual bool changesBetween(double from, double to) const = 0;
    // Draws the tree at `videoTime` into `output` (the render size), the video layer showing `videoFrame`.
    virtual void render(double videoTime, const CVPixelBuffer& videoFrame, CVPixelBuffer& output) = 0;
};

// How one source track is laid into the frame: turned by `transform` from `atTime` on.
class AVMutableVideoCompositionLayerInstruction {
public:
    static std::shared_ptr<AVMutableVideoCompositionLayerInstruction> layerInstruction(int32_t trackID) {
        auto instruction = std::make_shared<AVMutableVideoCompositionLayerInstruction>();
        instruction->trackID = trackID;
        return instruction;
    }
    void setTransform(const AVAffineTransform& t, CMTime) { transform = t; }

    int32_t trackID = 0;
    AVAffineTransform transform;
};

// What is shown during `timeRange`: the layer instructions' tracks, first on top.
class AVMutableVideoCompositionInstruction {
public:
    static std::shared_ptr<AVMutableVideoCompositionInstruction> instruction() {
        return std::make_shared<AVMutableVideoCompositionInstruction>();
    }
    CMTimeRange timeRange;
    std::vector<std::shared_ptr<AVMutableVideoCompositionLayerInstruction>> layerInstructions;
};

// How an export makes its video frames: their size, their rate, the tracks shown and a layer
// tree drawn over them.
class AVMutableVideoComposition {
public:
    static std::shared_ptr<AVMutableVideoComposition> videoComposition() {
        return std::make_shared<AVMutableVideoComposition>();
    }
    AVSize renderSize;
    CMTime frameDuration = CMTime::make(1, 30);
    std::vector<std::shared_ptr<AVMutableVideoCompositionInstruction>> instructions;
    std::shared_ptr<AVVideoCompositionCoreAnimationTool> animationTool;
};

} // namespace AVFoundation
