/*
 * Joins pairs of audio files with appendIt and checks the result against outside tools. The
 * fixture writes tones into a scratch folder, reopens them for reading and collects log lines,
 * while sox, soxi and ffmpeg give an independent view of the joined file. The failure tests
 * compare the temporary folder before and after the call, to show that a refused join leaves
 * nothing behind. The last test covers how the requested name becomes a file name.
 */
#include "OVBasePackage/Files/AVAudioFileAppend.h"

#include "Foundation/AppFolders.h"
#include "Foundation/Log.h"
#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace AVFoundation;
using OVBasePackage::appendIt;

namespace {

struct AppendTest : ::testing::Test {
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder folder;
    std::vector<std::string> log;

    // The sink keeps a pointer to this fixture. The destructor removes it in its body, which runs
    // before the log member is destroyed, so no line can reach a dead vector.
    AppendTest() {
        Foundation::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    ~AppendTest() override { Foundation::setLogSink(nullptr); }

    // Channel 1 runs at twice the frequency of channel 0, for example 880 Hz beside 440 Hz, so
    // swapped or duplicated channels show up. The peak of 0.4 stays well inside full scale and
    // cannot clip.
    static float tone(uint32_t channel, AVAudioFrameCount frame, double rate, double frequency) {
        return float(0.4 * std::sin(2 * M_PI * frequency * (channel + 1) * frame / rate));
    }
    // A file of `frames` frames of a tone (its frequency telling the files apart).
    std::filesystem::path write(const std::string& name, double rate, uint32_t channels, int64_t bits,
                                bool isFloat, AVAudioFrameCount frames, double frequency) {
        const auto path = folder / name;
        auto file = AVAudioFile::forWriting(Foundation::URL::fileURL(path.string()),
                                            AVAudioSettings{{AVSampleRateKey, rate},
                                                            {AVNumberOfChannelsKey, int64_t(channels)},
                                                            {AVLinearPCMBitDepthKey, bits},
                                                            {AVLinearPCMIsFloatKey, isFloat}});
        AVAudioPCMBuffer buffer(AVAudioFormat::standard(rate, channels), frames);
        for (uint32_t c = 0; c < channels; ++c)
            for (AVAudioFrameCount n = 0; n < frames; ++n)
                buffer.channelData(c)[n] = tone(c, n, rate, frequency);
        // The constructor argument is the capacity; the frame length tells how much of it holds
        // audio, and so how much is written.
        buffer.setFrameLength(frames);
        EXPECT_TRUE(file->write(buffer));
        // Closed before returning, since the tests and the outside tools open the file by its path
        // straight away.
        EXPECT_TRUE(file->close());
        return path;
    }
    static std::unique_ptr<AVAudioFile> open(const std::filesystem::path& path) {
        return AVAudioFile::forReading(Foundation::URL::fileURL(path.string()));
    }
    // Every sample as 32-bit floats, read by ffmpeg (sox scales float CAF files by their peak) or by sox.
    static std::vector<float> floats(const std::filesystem::path& path, bool bySox = false) {
        const auto bytes =
            TestSupport::runCommand(
                bySox ? "sox " + TestSupport::shellQuoted(path) + " -t raw -e floating-point -b 32 -L -"
                      : "ffmpeg -v error -i " + TestSupport::shellQuoted(path) + " -f f32le -")
                .output;
        // The samples are interleaved, so the count is frames times channels. Both commands emit
        // little-endian floats, and copying the bytes unchanged relies on the host having the same
        // byte order.
        std::vector<float> samples(bytes.size() / 4);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
        return samples;
    }
    // A snapshot of the folder; two equal snapshots mean that no file was added or removed in
    // between.
    static std::vector<std::filesystem::path> temporaryFiles() {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(Foundation::temporaryFolder()))
            files.push_back(entry.path());
        return files;
    }
    // The whole line has to match, including its level prefix if it has one.
    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

} // namespace

TEST_F(AppendTest, TheJoinedFileEqualsSoxsConcatenationSampleForSample) {
    const struct {
        const char* kind;
        int64_t bits;
        bool isFloat;
        const char* writtenBits; // as soxi reports the joined file
        // The integer cases can demand a difference of exactly 0, because a 32-bit float has 24
        // significant bits and holds 16-bit and 24-bit samples without rounding.
        float tolerance;         // sox's own rounding of float samples, which it carries as integers
    } cases[] = {
        {"16-bit", 16, false, "16", 0}, {"24-bit", 24, false, "32", 0}, {"float", 32, true, "32", 1e-6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Different lengths and frequencies make a swapped order visible. 7001 frames is also an
        // odd length, unlikely to line up with a block size.
        const auto first = write(std::string(c.kind) + "-a.wav", 44100, 2, c.bits, c.isFloat, 13230, 440);
        const auto second = write(std::string(c.kind) + "-b.wav", 44100, 2, c.bits, c.isFloat, 7001, 660);
        Foundation::Error error;
        const auto joined = appendIt(*open(first), *open(second), std::string("joined ") + c.kind, &error);
        ASSERT_TRUE(joined) << error.localizedDescription;
        EXPECT_EQ(joined->url().path(), Foundation::NSTemporaryDirectory() + "joined " + c.kind + ".caf");
        EXPECT_EQ(joined->length(), 13230 + 7001);
        const auto expected = folder / (std::string(c.kind) + "-sox.wav");
        ASSERT_EQ(TestSupport::runCommand("sox " + TestSupport::shellQuoted(first) + " " +
                                          TestSupport::shellQuoted(second) + " " +
                                          TestSupport::shellQuoted(expected))
                      .status,
                  0);
        const auto ours = floats(joined->url().path());
        const auto theirs = floats(expected, true);
        // Two channels: 20231 frames give 40462 samples.
        ASSERT_EQ(ours.size(), size_t(13230 + 7001) * 2);
        ASSERT_EQ(theirs.size(), ours.size());
        // Differences are counted so that a bad join gives one failure with a number, not
        // thousands of messages.
        size_t differing = 0;
        for (size_t k = 0; k < ours.size(); ++k)
            differing += std::fabs(ours[k] - theirs[k]) > c.tolerance;
        EXPECT_EQ(differing, 0u);
        if (c.isFloat) {
            // Floats that sox rounds are checked against what was written.
            std::vector<float> written;
            // Frames are the outer loop and channels the inner one, to give the interleaved order
            // in which floats() returns samples. tone() also filled the input files, so exact
            // equality is a fair demand.
            for (const auto& [frames, frequency] : {std::pair{13230u, 440.0}, std::pair{7001u, 660.0}})
                for (AVAudioFrameCount n = 0; n < frames; ++n)
                    for (uint32_t channel = 0; channel < 2; ++channel)
                        written.push_back(tone(channel, n, 44100, frequency));
            EXPECT_TRUE(ours == written);
        }
        EXPECT_EQ(TestSupport::runCommand("soxi -b " + TestSupport::shellQuoted(joined->url().path())).output,
                  std::string(c.writtenBits) + "\n");
    }
}

TEST_F(AppendTest, FilesOfAnotherRateOrChannelCountAreRefusedAndNothingIsWritten) {
    // The first two files both last 0.1 s and differ in rate alone; the mono file differs from the
    // base in channel count alone.
    const auto base = write("base.wav", 44100, 2, 16, false, 4410, 440);
    const auto otherRate = write("rate.wav", 48000, 2, 16, false, 4800, 440);
    const auto otherChannels = write("mono.wav", 44100, 1, 16, false, 4410, 440);
    // Taken once the inputs exist, so they cannot count as a change.
    const auto before = temporaryFiles();
    for (const auto& other : {otherRate, otherChannels}) {
        SCOPED_TRACE(other.filename().string());
        // Without this, the line logged for the first mismatch would satisfy the check for the
        // second.
        log.clear();
        Foundation::Error error;
        EXPECT_FALSE(appendIt(*open(base), *open(other), "mismatch", &error));
        EXPECT_EQ(error.domain, "GNAudioFile ASync Process Unknown Error");
        EXPECT_EQ(error.code, 0);
        const std::string text =
            "AVAudioFile append process Error: Couldn't match source file format with appended file format";
        EXPECT_EQ(error.localizedDescription, text);
        EXPECT_EQ(error.localizedFailureReason, text);
        EXPECT_TRUE(
            logged("ERROR AVAudioFile.append: Couldn't match source file format with appended file format"));
        EXPECT_EQ(temporaryFiles(), before);
    }
}

TEST_F(AppendTest, AFileThatCannotBeReadGivesTheMissingSourceError) {
    const auto first = write("first.wav", 44100, 2, 16, false, 4410, 440);
    const auto second = write("second.wav", 44100, 2, 16, false, 4410, 660);
    // Opened while still whole, so the failure comes from reading the frames and not from opening.
    // The 4410 stereo 16-bit frames need 17640 bytes, far more than the 100 that remain.
    const auto opened = open(second);
    std::filesystem::resize_file(second, 100); // damaged after it was opened
    const auto before = temporaryFiles();
    Foundation::Error error;
    EXPECT_FALSE(appendIt(*open(first), *opened, "joined", &error));
    EXPECT_EQ(error.domain, "Missing source or destination");
    EXPECT_EQ(error.localizedDescription,
              "AVAudioFile append process Error: Missing source or append buffer");
    EXPECT_EQ(error.localizedFailureReason, error.localizedDescription);
    EXPECT_TRUE(logged("AppendIt: failed to read buffers"));
    EXPECT_EQ(temporaryFiles(), before);
}

TEST_F(AppendTest, TheNameBecomesOneFileNameInTheTemporaryFolder) {
    const auto first = write("first.wav", 44100, 1, 16, false, 441, 440);
    const auto second = write("second.wav", 44100, 1, 16, false, 441, 660);
    const struct {
        std::string name;
        // Slashes and control characters each become an underscore, so "../../escaped" turns into
        // one harmless-looking name with its dots kept. A name of ".." or an empty one cannot
        // serve as a file name and is replaced.
        std::string file; // empty: a new identifier
    } cases[] = {{"../../escaped", ".._.._escaped.caf"},
                 {"a/b", "a_b.caf"},
                 {"tab\there", "tab_here.caf"},
                 {"..", ""},
                 {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto joined = appendIt(*open(first), *open(second), c.name);
        ASSERT_TRUE(joined);
        const std::filesystem::path path = joined->url().path();
        EXPECT_EQ(path.parent_path(), Foundation::temporaryFolder());
        if (!c.file.empty())
            EXPECT_EQ(path.filename(), c.file);
        else
            EXPECT_EQ(path.filename().string().size(), 36u + 4u) << path;
    }
    // This is where "../../escaped" would have landed had its slashes been followed as a path.
    EXPECT_FALSE(
        std::filesystem::exists(Foundation::temporaryFolder().parent_path().parent_path() / "escaped.caf"));
}
