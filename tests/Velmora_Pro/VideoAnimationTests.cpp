/*
 * Checks picture-layer animations in two ways: by the pixels of an exported video and by the
 * values handed to Core Animation. The first test writes a two-second black clip, exports it with
 * an animated half-white picture layered on top, decodes the result to grey frames and compares
 * the brightness of the left and right halves at chosen frames. The second builds the same kinds
 * of animation on a bare layer and reads their fields, with no rendering. Both get their
 * animations from one templated helper, so they use the same user units.
 */
#include "VideoMakerFixture.h"

#include "AVFoundation/AVAssetExportSession.h"
#include "AVFoundation/AVAssetWriter.h"
#include "AVFoundation/AVComposition.h"
#include "UIKit/Animation/CALayerAnimationTool.h"

using namespace AVFoundation;
using namespace VideoMakerTesting;
using namespace VelmoraPro;

namespace {

// Both sides are multiples of 16, the H.264 macroblock size, and the white edge at x = 64 falls on
// a block boundary. The writer, layers, render size and frame decoding must all use this same
// size.
constexpr int kWidth = 128, kHeight = 96;
// Must agree with the session end of CMTime::make(2, 1) below; the frame numbers in the checks
// also assume it.
constexpr double kSeconds = 2.0;

// Mean grey level of the left and right halves of a frame.
std::pair<double, double> halves(const std::vector<uint8_t>& frame) {
    double left = 0, right = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            (x < kWidth / 2 ? left : right) += frame[size_t(y * kWidth + x)];
    // Pixels in one half: 64 × 96 = 6144, so a fully white half averages 255.
    const double half = kWidth / 2.0 * kHeight;
    return {left / half, right / half};
}

// One animation and the frames that prove it. Some checks hold references to the test's local
// lambdas, so a case must not outlive the test body.
struct AnimationCase {
    const char* name;
    std::function<std::shared_ptr<Animation>()> make;
    // Frame number and what its halves must show.
    std::vector<std::tuple<int, std::function<bool(double left, double right)>, const char*>> checks;
};

// Renders the video the maker would make of a picture that is white on its left half, over black
// frames, with one animation on the picture layer, and gives its frames.
std::vector<std::vector<uint8_t>> renderWith(const std::filesystem::path& folder,
                                             const Animation& animation) {
    const auto silent = folder / "silent.mp4";
    // Every case reuses the same folder, and AVAssetWriter does not write over an existing file.
    std::filesystem::remove(silent);
    auto writer = AVAssetWriter::assetWriter(Foundation::URL::fileURL(silent.string()), AVFileTypeMPEG4);
    auto input =
        AVAssetWriterInput::assetWriterInput(AVMediaType::video, {AVVideoCodecTypeH264, kWidth, kHeight});
    auto adaptor = AVAssetWriterInputPixelBufferAdaptor::adaptor(input);
    writer->addInput(input);
    EXPECT_TRUE(writer->startWriting());
    writer->startSessionAtSourceTime(CMTime::zero());
    // The clip has just this one buffer, at time zero; ending the session at 2 s stretches it over
    // the whole length.
    EXPECT_TRUE(adaptor->appendPixelBuffer(*CVPixelBuffer::create(kWidth, kHeight), CMTime::zero()));
    writer->endSessionAtSourceTime(CMTime::make(2, 1));
    writer->finishWriting(nullptr);
    EXPECT_EQ(writer->status(), AVAssetWriterStatus::completed);

    auto source = AVURLAsset::URLAssetWithURL(Foundation::URL::fileURL(silent.string()));
    auto composition = AVMutableComposition::composition();
    auto track = composition->addMutableTrack(AVMediaType::video);
    const auto& sourceTrack = *source->tracksWithMediaType(AVMediaType::video).at(0);
    EXPECT_TRUE(track->insertTimeRange(sourceTrack.timeRange(), sourceTrack, CMTime::zero()));

    const auto picture =
        UIKit::UIGraphicsImageRenderer({kWidth, kHeight}, 1, true).image([](UIKit::CGContext& context) {
            context.setFillColor(UIKit::UIColor::whiteColor());
            context.fill({0, 0, kWidth / 2.0, kHeight});
        });
    auto parent = std::make_shared<UIKit::CALayer>();
    auto video = std::make_shared<UIKit::CALayer>();
    auto layer = std::make_shared<UIKit::CALayer>();
    for (auto& l : {parent, video, layer})
        l->setFrame({0, 0, kWidth, kHeight});
    layer->setContents(picture);
    layer->setContentsGravity(UIKit::CALayerContentsGravity::resizeAspect);
    // Sublayers added later are drawn on top, so the picture covers the video, and black shows
    // wherever the picture fades or moves away.
    parent->addSublayer(video);
    parent->addSublayer(layer);
    // The frame has to be set before this, since a move is scaled by the layer's width: 50 becomes
    // 64 points here.
    layer->addAnimation(animation.animation(*layer, true, kSeconds), "animation");

    auto videoComposition = AVMutableVideoComposition::videoComposition();
    videoComposition->renderSize = {kWidth, kHeight};
    // Each composed video frame is drawn into `video`, then the whole `parent` tree is rendered as
    // the output frame.
    videoComposition->animationTool = UIKit::CALayerAnimationTool::postProcessingAsVideoLayer(video, parent);
    auto session = AVAssetExportSession::exportSession(composition, AVAssetExportPresetHighestQuality);
    const auto output = folder / "animated.m4v";
    std::filesystem::remove(output);
    session->setVideoComposition(videoComposition);
    session->setOutputURL(Foundation::URL::fileURL(output.string()));
    session->setOutputFileType(AVFileTypeAppleM4V);
    session->exportAsynchronously(nullptr);
    // The export runs in the background, so its status and file mean nothing until this wait
    // returns.
    Foundation::DispatchQueue::waitForBackgroundWork();
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a failure
    // the code runs on, and the caller's frame count check stops the test.
    EXPECT_EQ(session->status(), AVAssetExportSessionStatus::completed)
        << session->error().value_or(AVError{}).message;
    return greyFrames(output, kWidth, kHeight);
}

// Values are in user units: percent for opacity, degrees for rotation, percent of the layer's
// width for a move. Any kind other than the two named gets the horizontal translation key path.
template <typename Kind>
std::shared_ptr<Animation> animation(double from, double to, double duration, bool repeating = false,
                                     bool bouncing = false) {
    auto a = std::make_shared<Kind>();
    a->keyPath = std::is_same_v<Kind, FadeOutAnimation>  ? "opacity"
                 : std::is_same_v<Kind, RotateAnimation> ? "transform.rotation.z"
                                                         : "transform.translation.x";
    a->fromValue = from;
    a->toValue = to;
    a->duration = duration;
    a->isRepeating = repeating;
    a->isBouncing = bouncing;
    return a;
}

TEST(VideoAnimations, FramesOfTheVideoFollowTheAnimationsAtVideoTime) {
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    // The limits stay well clear of 255 and 0 because lossy encoding shifts grey levels a little.
    auto bright = [](double v) { return v > 200; };
    auto dark = [](double v) { return v < 40; };
    // Frame n shows time n / 30 s. The fade starts at 2 - 1 = 1 s, so frame 45 (1.5 s) is at half
    // opacity, about 127. The rotation is almost complete at frame 29, and by frame 45 the layer
    // is back at its own unrotated state. The move takes 0.5 s each way, so it is fully shifted at
    // frames 15 and 45 and home again at frame 30.
    const AnimationCase cases[] = {
        {"a fade-out of 1 s ends with the video",
         [] { return animation<FadeOutAnimation>(100, 0, 1); },
         {{15, [&](double l, double) { return bright(l); }, "before the fade"},
          {29, [&](double l, double) { return bright(l); }, "just before the fade begins at 1 s"},
          {45, [](double l, double) { return l > 90 && l < 170; }, "halfway"},
          {59, [&](double l, double) { return dark(l); }, "at the end"}}},
        {"a rotation by 180 degrees, shown only while it runs",
         [] { return animation<RotateAnimation>(0, 180, 1); },
         {{0, [&](double l, double r) { return bright(l) && dark(r); }, "at the start"},
          {29, [](double l, double r) { return r > l + 150; }, "turned round"},
          {45, [&](double l, double r) { return bright(l) && dark(r); }, "after it ended"}}},
        {"an endless move there and back",
         [] { return animation<HorizontalMoveAnimation>(0, 50, 0.5, true, true); },
         {{15, [&](double l, double r) { return dark(l) && bright(r); }, "moved by half the width"},
          {30, [&](double l, double r) { return bright(l) && dark(r); }, "back"},
          {45, [&](double l, double r) { return dark(l) && bright(r); }, "moved again"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = renderWith(scratch.path(), *c.make());
        // Expects 60 frames. ASSERT matters here, as the checks index up to frame 59 without a
        // bounds test.
        ASSERT_EQ(frames.size(), size_t(kSeconds * 30));
        for (const auto& [index, holds, what] : c.checks) {
            const auto [left, right] = halves(frames[size_t(index)]);
            EXPECT_TRUE(holds(left, right))
                << what << ": frame " << index << " left " << left << " right " << right;
        }
    }
}

TEST(VideoAnimations, BuildsTheLayerValuesOfTheUsersUnits) {
    UIKit::CALayer layer;
    layer.setBounds({0, 0, 2048, 1024});
    const auto fade = animation<FadeOutAnimation>(100, 0, 2)->animation(layer, true, 30);
    // The fade is placed to end with the video: 30 - 2 = 28. The constant is added because Core
    // Animation reads a begin time of plain 0 as the current time.
    EXPECT_DOUBLE_EQ(fade.beginTime, AVCoreAnimationBeginTimeAtZero + 28);
    // Staying attached lets the faded state last beyond the animation's end.
    EXPECT_FALSE(fade.isRemovedOnCompletion);
    const auto turn = animation<RotateAnimation>(0, 180, 1)->animation(layer, true, 30);
    EXPECT_DOUBLE_EQ(std::get<double>(*turn.toValue), M_PI);
    const auto move = animation<HorizontalMoveAnimation>(0, 50, 1, true)->animation(layer, true, 30);
    // 50 percent of the width of 2048, not of the height, which would give 512.
    EXPECT_DOUBLE_EQ(std::get<double>(*move.toValue), 1024);
    EXPECT_EQ(move.repeatCount, std::numeric_limits<float>::max());
    // The largest float times 1 s is still finite, so this holds only if that repeat count is
    // treated as endless.
    EXPECT_TRUE(std::isinf(move.activeDuration()));
}

} // namespace
