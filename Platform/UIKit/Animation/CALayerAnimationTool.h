#pragma once

#include "AVFoundation/AVVideoComposition.h"
#include "UIKit/Views/CALayer.h"

#include <memory>

namespace UIKit {

// The Core Animation tool of a video composition: every frame of the export draws `parentLayer`
// and its sublayers as they stand at the frame's video time (animations begin at
// AVCoreAnimationBeginTimeAtZero for the video's start), with `videoLayer`, one of its layers,
// showing the composed video frame. The tree belongs to the export once handed over: nothing
// else may change it while the export runs.
class CALayerAnimationTool final : public AVFoundation::AVVideoCompositionCoreAnimationTool {
public:
    static std::shared_ptr<CALayerAnimationTool>
    postProcessingAsVideoLayer(std::shared_ptr<CALayer> videoLayer, std::shared_ptr<CALayer> parentLayer);

    bool changesBetween(double from, double to) const override;
    void render(double videoTime, const AVFoundation::CVPixelBuffer& videoFrame,
                AVFoundation::CVPixelBuffer& output) override;

private:
    CALayerAnimationTool(std::shared_ptr<CALayer> videoLayer, std::shared_ptr<CALayer> parentLayer)
        : videoLayer_(std::move(videoLayer)), parentLayer_(std::move(parentLayer)) {}
    std::shared_ptr<CALayer> videoLayer_;
    std::shared_ptr<CALayer> parentLayer_;
};

} // namespace UIKit
