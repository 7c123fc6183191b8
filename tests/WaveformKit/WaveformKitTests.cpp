/*
 * Checks how audio files are reduced to waveform points and how a plot view turns points or
 * samples into an outline. The file tests write float WAVs with known samples, read them back
 * through the reduction or the file class, and compare each point with a value worked out from the
 * samples. Reports arrive through the main queue, so a test must run the runtime until idle before
 * looking at what its callback stored. The plot tests need no file: they set a frame, hand over
 * values and read the geometry, colours or animated scale from the view's layer.
 */
#include "AVFoundation/AVAudioFile.h"
#include "Foundation/DispatchQueue.h"
#include "WaveformKit/WaveformAudioFile.h"
#include "WaveformKit/WaveformPlotView.h"
#include "WaveformKit/WaveformReduction.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace AVFoundation;
using WaveformKit::WaveformAudioFile;
using WaveformKit::WaveformData;

namespace {

// A float WAV whose channel c holds generator(c, frame).
template <typename Generator>
Foundation::URL writeFile(const std::filesystem::path& path, uint32_t channels, uint32_t frames,
                          Generator generator) {
    // Samples are stored as 32-bit floats, so they come back without being rounded to integer
    // steps and some tests can compare them exactly.
    AVAudioSettings settings{{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                             {AVSampleRateKey, 44100.0},
                             {AVNumberOfChannelsKey, int64_t(channels)},
                             {AVLinearPCMBitDepthKey, int64_t(32)},
                             {AVLinearPCMIsFloatKey, true}};
    const auto url = Foundation::URL::fileURL(path.string());
    auto file = AVAudioFile::forWriting(url, settings);
    AVAudioPCMBuffer buffer(AVAudioFormat::standard(44100, channels), frames);
    for (uint32_t c = 0; c < channels; ++c)
        for (uint32_t n = 0; n < frames; ++n)
            buffer.channelData(c)[n] = generator(c, n);
    // The constructor's count sizes the buffer; this sets how many of its frames hold samples to
    // write.
    buffer.setFrameLength(frames);
    // EXPECT is used because GoogleTest's ASSERT macros return without a value, which a function
    // returning a URL cannot do.
    EXPECT_TRUE(file->write(buffer));
    // The file is closed before its URL is handed out, so a test opens a finished file.
    EXPECT_TRUE(file->close());
    return url;
}

// With `true` the runtime runs background work inline, so a read is over when the request returns
// and only its report is still queued. Members are destroyed in reverse order, so the folder goes
// before the runtime.
struct KitFixture {
    TestSupport::TestRuntime runtime{true};
    TestSupport::ScratchFolder folder;
};

} // namespace

TEST(WaveformReduction, PointsSplitTheFileEvenlyWhenTheyDoNotDivideIt) {
    KitFixture f;
    // 10 frames in 4 points: frames 0–1, 2–4, 5–6 and 7–9; a ramp shows where each point ends.
    const auto url =
        writeFile(f.folder / "ramp.wav", 1, 10, [](uint32_t, uint32_t n) { return float(n) / 10; });
    auto file = AVAudioFile::forReading(url);
    const auto data = WaveformKit::reduceToWaveform(*file, 4);
    EXPECT_EQ(data.pointCount, 4u);
    // Point i ends before frame (i + 1) * 10 / 4 rounded down, that is 2, 5, 7 and 10, so on a
    // rising ramp the largest values are those of frames 1, 4, 6 and 9.
    EXPECT_EQ(data.buffers[0], (std::vector<float>{0.1f, 0.4f, 0.6f, 0.9f}));
    // A reduction stopped at once still returns all four points, left at zero, rather than an
    // empty buffer.
    EXPECT_TRUE(WaveformKit::reduceToWaveform(*file, 4, [] { return true; }).buffers[0] ==
                (std::vector<float>(4, 0.0f)))
        << "cancelled before the first read";
}

TEST(WaveformAudioFile, PointsAreTheLargestMagnitudeOfTheirFramesPerChannel) {
    KitFixture f;
    // 8 points of 10 000 frames each (over two read chunks); left holds one spike of −0.9 in point 5,
    // right a ramp, and a NaN and an infinity that must not become points.
    const uint32_t frames = 80000;
    // Frame 54321 lies in point 5 (50000 to 59999). The NaN and the infinity both fall in point 0,
    // whose largest finite value is still that of frame 9999.
    const auto url = writeFile(f.folder / "spikes.wav", 2, frames, [](uint32_t c, uint32_t n) -> float {
        if (c == 0)
            return n == 54321 ? -0.9f : 0.1f;
        if (n == 100)
            return std::numeric_limits<float>::quiet_NaN();
        if (n == 200)
            return std::numeric_limits<float>::infinity();
        return float(n) / frames;
    });
    auto file = WaveformAudioFile::open(url);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->clientFormat().channelCount, 2u);
    EXPECT_EQ(file->totalFrames(), frames);

    // An empty optional tells "no report yet" apart from a report that holds no points.
    std::optional<WaveformData> got;
    file->getWaveformData(8, [&](const WaveformData& data) { got = data; });
    EXPECT_FALSE(got) << "the report comes through the main queue, not from inside the call";
    TestSupport::runUntilIdle();
    ASSERT_TRUE(got);
    ASSERT_EQ(got->channelCount(), 2u);
    EXPECT_EQ(got->pointCount, 8u);
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(got->buffers[0][i], i == 5 ? 0.9f : 0.1f) << i;
        // The ramp peaks at the last frame of each point: point 0 gives 9999 / 80000, point 7
        // gives 79999 / 80000.
        EXPECT_FLOAT_EQ(got->buffers[1][i], float((i + 1) * 10000 - 1) / frames) << i;
    }
}

TEST(WaveformAudioFile, ShortFileGivesOnePointPerFrameAndMonoOneBuffer) {
    KitFixture f;
    const auto url =
        writeFile(f.folder / "tiny.wav", 1, 5, [](uint32_t, uint32_t n) { return -float(n) / 10; });
    auto file = WaveformAudioFile::open(url);
    ASSERT_TRUE(file);
    std::optional<WaveformData> got;
    // Far more points are asked for than the 5 frames can fill, so the count drops to 5 instead of
    // being padded. The samples are zero or negative, so the expected positive values also show
    // that magnitudes are taken.
    file->getWaveformData(1024, [&](const WaveformData& data) { got = data; });
    TestSupport::runUntilIdle();
    ASSERT_TRUE(got);
    ASSERT_EQ(got->channelCount(), 1u);
    EXPECT_EQ(got->pointCount, 5u);
    EXPECT_EQ(got->buffers[0], (std::vector<float>{0, 0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST(WaveformAudioFile, CancelledFileReportsNothingAndUnreadableFileDoesNotOpen) {
    KitFixture f;
    const auto url = writeFile(f.folder / "a.wav", 2, 1000, [](uint32_t, uint32_t) { return 0.5f; });
    auto file = WaveformAudioFile::open(url);
    bool reported = false;
    file->getWaveformData(10, [&](const WaveformData&) { reported = true; });
    file->cancel(); // the read has run (inline), its report is still queued
    TestSupport::runUntilIdle();
    EXPECT_FALSE(reported);

    // The name ends in .wav, so the refusal has to come from the contents and not from the
    // extension.
    std::filesystem::path text = f.folder / "notes.wav";
    std::FILE* out = std::fopen(text.c_str(), "w");
    std::fputs("not audio at all", out);
    std::fclose(out);
    AVError error;
    EXPECT_FALSE(WaveformAudioFile::open(Foundation::URL::fileURL(text.string()), &error));
    EXPECT_NE(error.code, 0);
}

// On the pool's threads, as in the application (ThreadSanitizer runs this suite).
TEST(WaveformAudioFile, ReadsOnItsOwnThreadInOrderWhileTheMainThreadLetsGoOrCancels) {
    TestSupport::TestRuntime runtime; // background work on real threads
    TestSupport::ScratchFolder folder;
    const auto url = writeFile(folder / "long.wav", 2, 200000,
                               [](uint32_t c, uint32_t n) { return float((n * (c + 1)) % 1000) / 1000; });

    auto file = WaveformAudioFile::open(url);
    ASSERT_TRUE(file);
    // Filled without a lock, because reports are delivered on the main queue while this thread
    // runs it. It must outlive that run, since the callbacks hold it by reference.
    std::vector<uint32_t> reported;
    // Three different point counts are requested before any report is delivered, so the recorded
    // counts show the order in which the reads were served.
    for (uint32_t points : {16u, 256u, 4096u})
        file->getWaveformData(points,
                              [&reported](const WaveformData& data) { reported.push_back(data.pointCount); });
    // A weak pointer watches the file without keeping it alive; it must have expired once the last
    // report is in, or something still holds the file.
    const std::weak_ptr<WaveformAudioFile> watch = file;
    file.reset(); // the queued reads keep the file until they have reported
    TestSupport::runUntilIdle();
    EXPECT_EQ(reported, (std::vector<uint32_t>{16, 256, 4096}));
    EXPECT_TRUE(watch.expired());

    auto cancelled = WaveformAudioFile::open(url);
    ASSERT_TRUE(cancelled);
    bool reportedAfterCancel = false;
    cancelled->getWaveformData(4096, [&](const WaveformData&) { reportedAfterCancel = true; });
    // The read may be waiting, running or finished at this moment; in each case its report must
    // not arrive.
    cancelled->cancel(); // while the read may be running
    TestSupport::runUntilIdle();
    EXPECT_FALSE(reportedAfterCancel);
}

TEST(WaveformPlotView, DrawsTheBufferMirroredAboutTheCentreOrFromTheBottom) {
    TestSupport::TestRuntime runtime;
    WaveformKit::WaveformPlotView plot;
    plot.setFrame({{0, 0}, {100, 40}});
    const float points[] = {0, 1, 0.5f};
    plot.updateBuffer(points, 3);
    plot.layoutIfNeeded();
    // The axis is at y = 20 and a point of 1 extends 20 either way, so the outline spans y = 0 to
    // 40.
    auto box = plot.waveformLayer().path().boundingBox();
    EXPECT_DOUBLE_EQ(box.origin.y, 0);
    EXPECT_DOUBLE_EQ(box.size.height, 40) << "a full-scale point reaches both edges";
    EXPECT_DOUBLE_EQ(box.size.width, 100);

    // The path is read again with no further layout call, so the change has to show without one.
    // With y growing downwards, the base is now y = 40 and a point of 1 reaches y = 0.
    plot.setShouldCenterYAxis(false);
    box = plot.waveformLayer().path().boundingBox();
    EXPECT_DOUBLE_EQ(box.origin.y, 0);
    EXPECT_DOUBLE_EQ(box.origin.y + box.size.height, 40) << "rises from the bottom edge";

    // A null pointer with a count of zero is a valid way to clear the plot.
    plot.updateBuffer(nullptr, 0);
    EXPECT_TRUE(plot.waveformLayer().path().isEmpty());
}

TEST(WaveformPlotView, DrawsABuffersSamplesAsOneLineAboutTheAxis) {
    TestSupport::TestRuntime runtime;
    WaveformKit::WaveformPlotView plot;
    plot.setFrame({{0, 0}, {100, 40}});
    plot.setColor(UIKit::UIColor::blueColor());
    plot.setPlotType(WaveformKit::WaveformPlotType::buffer);
    const float samples[] = {-1, 0, 0.5f, std::numeric_limits<float>::quiet_NaN(), 3};
    plot.updateBuffer(samples, 5);
    plot.layoutIfNeeded();
    const auto& elements = plot.waveformLayer().path().elements();
    ASSERT_EQ(elements.size(), 5u) << "an open line, one point per sample";
    // Five samples across 100 units lie 25 apart, and y is 20 - 20 * sample: -1 gives 40 and 0.5
    // gives 10. The NaN is drawn on the axis as if it were 0, and 3 is limited to 1, giving 0.
    const UIKit::CGPoint expected[] = {{0, 40}, {25, 20}, {50, 10}, {75, 20}, {100, 0}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(elements[i].type,
                  i == 0 ? UIKit::CGPath::ElementType::moveTo : UIKit::CGPath::ElementType::lineTo);
        EXPECT_DOUBLE_EQ(elements[i].points[0].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(elements[i].points[0].y, expected[i].y) << i;
    }
    EXPECT_EQ(plot.waveformLayer().strokeColor(), UIKit::UIColor::blueColor());
    EXPECT_EQ(plot.waveformLayer().fillColor(), UIKit::UIColor::clearColor());

    // Changing the type moves the colour set earlier from stroke to fill, without setting it
    // again.
    plot.setPlotType(WaveformKit::WaveformPlotType::envelope);
    EXPECT_EQ(plot.waveformLayer().fillColor(), UIKit::UIColor::blueColor());
    EXPECT_EQ(plot.waveformLayer().strokeColor(), UIKit::UIColor::clearColor());
}

TEST(WaveformPlotView, GrowingInDrawsThePointsAndScalesTheOutlineUpFromNothing) {
    TestSupport::TestRuntime runtime;
    WaveformKit::WaveformPlotView plot;
    plot.setFrame({{0, 0}, {100, 40}});
    // Starts hidden, so the later opacity check proves that growing in reveals the layer.
    plot.waveformLayer().setOpacity(0);
    const float points[] = {0, 1, 0.5f};
    plot.growIn(points, 3);
    EXPECT_EQ(plot.points(), std::vector<float>(std::begin(points), std::end(points)));
    EXPECT_EQ(plot.waveformLayer().opacity(), 1) << "shown at once";
    // Reads the animated value afresh at each call, as it changes whenever the test advances time.
    const auto scale = [&] {
        return std::get<double>(plot.waveformLayer().presentationValue("transform.scale"));
    };
    EXPECT_NEAR(scale(), 0, 1e-9);
    TestSupport::advance(0.3);
    EXPECT_NEAR(scale(), 0.5, 0.01) << "halfway through";
    // Goes well past the end of the growth, to show that the scale does not fall back when the
    // animation is over.
    TestSupport::advance(1);
    EXPECT_NEAR(scale(), 1, 1e-9) << "stays at full size once grown";
}
