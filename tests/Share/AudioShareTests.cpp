/*
 * These tests cover the hand-off of audio from another application. A test puts data on the
 * general pasteboard and offers a URL to AudioShare, which either declines it or joins the
 * pasteboard's items into one file in the received-files folder and passes its path to a block.
 * The tests then compare the returned answer, the recorded paths, the files on disk and, for
 * refusals, the logged or returned reason. The pasteboard has to be filled before the URL is
 * offered, as the URL carries no more than a name.
 */
#include "Foundation/AppFolders.h"
#include "Foundation/Log.h"
#include "Share/AudioShare.h"
#include "UIKit/Sharing/UIPasteboard.h"
#include "support/ExternalTools.h"
#include "support/PlainWave.h"
#include "support/ResidentMemory.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace Share;

namespace {

using Foundation::Data;
namespace fs = std::filesystem;

// Reads the bytes unchanged, whitespace included. A file that cannot be opened gives empty data
// and no error, so a comparison with expected content is what reveals it.
Data readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A short WAVE file written by sox, so the content check meets a real header.
Data waveBytes(const fs::path& folder) {
    // The tone goes into the caller's folder and stays there. If sox fails, the test is marked as
    // failed but goes on with empty data.
    const auto file = folder / "tone.wav";
    EXPECT_EQ(TestSupport::runCommand("sox -n -r 8000 -c 1 " + TestSupport::shellQuoted(file) +
                                      " synth 0.05 sine 440")
                  .status,
              0);
    return readFile(file);
}

class AudioShareTest : public ::testing::Test {
protected:
    // Puts `pieces` on the general pasteboard, one audio item each.
    void putAudio(const std::vector<Data>& pieces) {
        // Each piece becomes an item of its own with a single type, so the receiver has to join
        // them again. An empty piece still makes an item.
        std::vector<UIKit::UIPasteboard::Item> items;
        for (const auto& piece : pieces)
            items.push_back({{"public.audio", piece}});
        ASSERT_TRUE(UIKit::UIPasteboard::general().setItems(items));
    }
    // Offers the URL; records the paths the block received.
    bool offer(const std::string& text) {
        // Returns whether the hand-off was claimed. The tests look at receivedPaths straight
        // afterwards, so the block has to run before checkPendingImport returns.
        const auto url = Foundation::URL::fromString(text);
        EXPECT_TRUE(url) << text;
        return AudioShare::sharedInstance().checkPendingImport(
            *url, [this](const std::string& path) { receivedPaths.push_back(path); });
    }
    // Where a received file of that name is written.
    fs::path received(const std::string& name) const {
        return fs::path(AudioShare::receivedFilesFolder()) / name;
    }

    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder scratch;
    std::vector<std::string> receivedPaths;
};

struct Claim {
    const char* url;
    const char* writtenName; // nullptr: the URL is declined
};

// Runs the same test once per Claim, each time with a new fixture, so no path or file recorded for
// one URL counts for the next.
class AudioShareClaims : public AudioShareTest, public ::testing::WithParamInterface<Claim> {};

TEST_P(AudioShareClaims, ClaimsOnlyHandOffsAndWritesTheJoinedItems) {
    const auto wave = waveBytes(scratch.path());
    // The cut at byte 100 leaves neither half equal to the whole, so the result matches only if
    // both are written, in order. The empty item between them must neither end the joining early
    // nor have the hand-off declined.
    const Data head(wave.begin(), wave.begin() + 100), tail(wave.begin() + 100, wave.end());
    putAudio({head, {}, tail});

    const auto& claim = GetParam();
    const bool claimed = offer(claim.url);
    // The pasteboard holds good audio in this case too, so a refusal can come from nothing but the
    // URL.
    if (!claim.writtenName) {
        EXPECT_FALSE(claimed);
        EXPECT_TRUE(receivedPaths.empty());
        return;
    }
    ASSERT_TRUE(claimed);
    // Exactly one path, checked before the first is read: three items still make one file and one
    // call of the block.
    ASSERT_EQ(receivedPaths.size(), 1u);
    EXPECT_EQ(receivedPaths[0], received(claim.writtenName).string());
    EXPECT_EQ(readFile(receivedPaths[0]), wave) << "the items joined in order, the empty one adding nothing";
}

// A URL needs both a known scheme and a host that begins with addFromPaste; "import" fails the
// second and "sibling" the first. In "?a?b.wav" the name is cut to "a", which has no extension, so
// the content's own kind is added and gives "a.wav". "..%2F..%2Fescape.wav" looks like one name
// until it is decoded to "../../escape.wav", and is then declined as a path.
INSTANTIATE_TEST_SUITE_P(
    Urls, AudioShareClaims,
    ::testing::Values(
        Claim{"velmora://addFromPaste?My%20Song.wav", "My Song.wav"},        // the name itself, decoded
        Claim{"tvremix://addFromPasteXYZ?take.wav", "take.wav"},             // host is a prefix test
        Claim{"velmora-pro.audioshare://addFromPaste?back.wav", "back.wav"}, // our own callback scheme
        Claim{"velmora://addFromPaste?a?b.wav", "a.wav"},     // cut at the second "?", type found
        Claim{"glintora://addFromPaste", "addFromPaste.wav"}, // no query: the host is the name
        Claim{"velmora://import?a.wav", nullptr}, Claim{"sibling://addFromPaste?a.wav", nullptr},
        // A path is no file name, whatever its last component.
        Claim{"velmora://addFromPaste?../escape.wav", nullptr},
        Claim{"velmora://addFromPaste?sub/x.wav", nullptr},
        Claim{"velmora://addFromPaste?..%2F..%2Fescape.wav", nullptr},
        Claim{"velmora://addFromPaste?/etc/take", nullptr}, Claim{"velmora://addFromPaste?..", nullptr},
        Claim{"velmora://addFromPaste?%2E%2E", nullptr}, Claim{"velmora://addFromPaste?", nullptr},
        Claim{"file:///music/addFromPaste.wav", nullptr}));

// Good audio lies on the pasteboard throughout, so what decides is the name. A declined URL must
// log two lines, the URL itself and then the reason, and must leave no file behind.
TEST_F(AudioShareTest, RefusedNamesWriteNothingAndSayWhy) {
    putAudio({waveBytes(scratch.path())});
    struct Refusal {
        std::string url;
        const char* line;
    };
    // With ".wav" this makes 251 + 4 = 255 bytes, the longest file name common Linux file systems
    // allow. The refused URL below adds one more "n" and comes to 256.
    const std::string longest(255 - 4, 'n');
    // Several names are harmless as sent and fail once decoded: "x.wav%2F." becomes "x.wav/.", and
    // "take%00.wav" holds a zero byte, at which C file functions would end the name. In "100%.wav"
    // the two characters after the percent sign are not hexadecimal digits, so it cannot be
    // decoded at all.
    for (const auto& refusal :
         {Refusal{"velmora://addFromPaste?", "the URL names no file"},
          Refusal{"velmora://addFromPaste?..", "the name is not one plain file name"},
          Refusal{"velmora://addFromPaste?sub/", "the name is not one plain file name"},
          Refusal{"velmora://addFromPaste?../evil.wav", "the name is not one plain file name"},
          Refusal{"velmora://addFromPaste?a/b.m4a", "the name is not one plain file name"},
          Refusal{"velmora://addFromPaste?sub/..", "the name is not one plain file name"},
          Refusal{"velmora://addFromPaste?" + longest + "n.wav", "the file name is longer than 255 bytes"},
          Refusal{"velmora://addFromPaste?take\n1.wav", "the file name holds a control character"},
          Refusal{"velmora://addFromPaste?take\x7f.wav", "the file name holds a control character"},
          // What the name says once decoded is checked again.
          Refusal{"velmora://addFromPaste?x.wav%2F.", "the name is not one plain file name"},
          Refusal{"velmora://addFromPaste?..%2Ftake.wav", "the name is not one plain file name"},
          Refusal{"velmora://addFromPaste?take%01.wav", "the file name holds a control character"},
          Refusal{"velmora://addFromPaste?%2E%2E", "the name is not one plain file name"},
          Refusal{"velmora://addFromPaste?take%00.wav", "the file name holds a control character"},
          Refusal{"velmora://addFromPaste?take%0A.wav", "the file name holds a control character"},
          Refusal{"velmora://addFromPaste?100%.wav", "the file name is not validly percent-encoded"}}) {
        SCOPED_TRACE(refusal.url);
        std::vector<std::string> lines;
        // The sink refers to the local `lines`, so it is taken away right after the offer: a
        // failed ASSERT below leaves the function and would otherwise keep a sink that writes into
        // a destroyed vector.
        Foundation::setLogSink([&](const std::string& line) { lines.push_back(line); });
        EXPECT_FALSE(offer(refusal.url));
        Foundation::setLogSink(nullptr);
        // Guards lines[1]. The first line reports the URL and the second the refusal.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], std::string("Declined the hand-off: ") + refusal.line);
    }
    EXPECT_TRUE(receivedPaths.empty());
    EXPECT_TRUE(fs::is_empty(Foundation::NSTemporaryDirectory())) << "no file was written";
    // The same pasteboard is accepted once the name fits, which shows that the refusals above were
    // not caused by the data.
    ASSERT_TRUE(offer("velmora://addFromPaste?" + longest + ".wav")) << "the longest name is taken";
    EXPECT_EQ(receivedPaths, std::vector<std::string>{received(longest + ".wav").string()});
}

// The URL is in order, but the pasteboard holds a text and no audio item. The offer is declined
// and the URL's own line is the one thing logged, without the line of reason that a refused name
// gets.
TEST_F(AudioShareTest, EmptyPasteboardIsDeclinedWithoutAFile) {
    ASSERT_TRUE(UIKit::UIPasteboard::general().setString("not audio"));
    std::vector<std::string> lines;
    Foundation::setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(offer("velmora://addFromPaste?Song.wav"));
    Foundation::setLogSink(nullptr);
    EXPECT_TRUE(receivedPaths.empty());
    EXPECT_FALSE(fs::exists(received("Song.wav")));
    EXPECT_EQ(lines,
              std::vector<std::string>{"Pending import URL: velmora://addFromPaste?Song.wav (addFromPaste)"});
}

TEST_F(AudioShareTest, ReplacesAnOlderFileOfTheSameName) {
    // The old content is longer than the new: the tone has 400 samples, so its file stays well
    // below 10000 bytes. Writing over the old file without shortening it would leave a tail of
    // "x", and the comparison would fail.
    std::ofstream(received("Song.wav")) << std::string(10000, 'x');
    const auto wave = waveBytes(scratch.path());
    putAudio({wave});
    ASSERT_TRUE(offer("velmora://addFromPaste?Song.wav"));
    EXPECT_EQ(readFile(received("Song.wav")), wave);
}

TEST_F(AudioShareTest, AReceivedFileNeverTakesThePlaceOfTheApplicationsOwnFiles) {
    // A render and the encoder's staging file lie in the temporary folder under plain names.
    const auto render = fs::path(Foundation::NSTemporaryDirectory()) / "Song_Velmora.wav";
    std::ofstream(render) << "the render";
    const auto wave = waveBytes(scratch.path());
    putAudio({wave});
    // The URL asks for exactly the render's file name. The hand-off is still accepted, because the
    // received file goes to a folder of its own, and the render must keep its content.
    ASSERT_TRUE(offer("velmora://addFromPaste?Song_Velmora.wav"));
    ASSERT_EQ(receivedPaths, std::vector<std::string>{received("Song_Velmora.wav").string()});
    EXPECT_NE(received("Song_Velmora.wav"), render);
    EXPECT_EQ(readFile(render), Foundation::dataFromString("the render"));
    EXPECT_EQ(readFile(receivedPaths[0]), wave);
}

TEST_F(AudioShareTest, AReceivedFileIsNamedByItsContentWhateverExtensionItIsGiven) {
    // Files made by ffmpeg, of each kind the audio reader takes; each is handed over without an
    // extension and with a wrong one.
    const std::vector<std::pair<std::string, std::string>> formats{
        {"wav", "-f wav"},           {"aiff", "-f aiff"},
        {"caf", "-f caf"},           {"mp3", "-c:a libmp3lame -f mp3"},
        {"mp2", "-c:a mp2 -f mp2"},  {"m4a", "-c:a aac -f ipod"},
        {"mp4", "-c:a aac -f mp4"},  {"3gp", "-c:a aac -f 3gp"},
        {"adts", "-c:a aac -f adts"}};
    // `extension` is the kind expected from the content, and `options` are the ffmpeg arguments
    // that produce it.
    for (const auto& [extension, options] : formats) {
        const auto file = scratch / ("source." + extension);
        ASSERT_EQ(TestSupport::runCommand(
                      "ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=0.2 -ar 44100 " + options +
                      " " + TestSupport::shellQuoted(file))
                      .status,
                  0)
            << extension;
        // Filled once for two offers, so the first claim must leave the pasteboard's data in place
        // for the second.
        putAudio({readFile(file)});
        // For mp3 the names are "handed-mp3" and "wrong-mp3.wav", and the received files must be
        // "handed-mp3.mp3" and "wrong-mp3.mp3". The wrong extension is .wav except for wav itself,
        // which gets .mp3.
        for (const auto& given :
             {"handed-" + extension, "wrong-" + extension + (extension == "wav" ? ".mp3" : ".wav")}) {
            receivedPaths.clear();
            ASSERT_TRUE(offer("velmora://addFromPaste?" + given)) << given;
            // A name without a dot makes find() return npos, and substr then keeps the whole name.
            const auto stem = given.substr(0, given.find('.'));
            EXPECT_EQ(receivedPaths, std::vector<std::string>{received(stem + "." + extension).string()});
        }
    }
}

// Data that no audio reader takes, a text or a tune, is looked at before it is kept: it is
// declined with the reason and leaves nothing in the received-files folder.
TEST_F(AudioShareTest, DataThatIsNoRecordingIsDeclinedWithTheReasonAndLeavesNothing) {
    // The second piece is a bare MIDI start of 8 bytes. Its length is given because a plain string
    // would end at the first of its zero bytes.
    for (const auto& data : {Foundation::dataFromString("root:$y$j9T$secret:19000:0:99999:7:::\n"),
                             Foundation::dataFromString(std::string("MThd\0\0\0\6", 8))}) {
        putAudio({data});
        std::string whyNot;
        // Scheme, host and name are all acceptable here, so the data alone leads to the refusal.
        // The third argument receives the reason for the caller.
        EXPECT_FALSE(AudioShare::sharedInstance().checkPendingImport(
            *Foundation::URL::fromString("velmorapro://addFromPaste?shadow.wav"),
            [this](const std::string& path) { receivedPaths.push_back(path); }, &whyNot));
        // Only the beginning is compared, since a detail in parentheses follows.
        EXPECT_TRUE(whyNot.starts_with("the handed-over data is not a recording the application can read ("))
            << whyNot;
        EXPECT_TRUE(receivedPaths.empty());
        // Also rules out a partly written file left over from looking at the data.
        EXPECT_TRUE(fs::is_empty(AudioShare::receivedFilesFolder()));
    }
}

// A large hand-off is streamed from the pasteboard's file to the received file: the memory it takes
// stays near a fixed buffer, not the size of the data.
TEST_F(AudioShareTest, ALargeHandOffTakesMemoryOfAFixedBufferNotOfItsSize) {
    // 128 shifted by 20 bits is 134,217,728 bytes, or 128 MiB, four times the growth allowed
    // below, so one full copy held in memory is enough to fail the test.
    constexpr std::uint64_t length = std::uint64_t{128} << 20;
    const auto wave = scratch / "long.wav";
    // `length` counts the whole file with its header: the same number is declared below as the
    // size of the item's data and expected at the end as the size of the received file.
    TestSupport::writePlainWave(wave, 2, 44100, 44100, length);
    // The pasteboard's file written by hand, as a sibling's copy leaves it.
    {
        // Going through putAudio would hold the 128 MiB in this process before the measurement
        // begins, so the file is put together on disk instead.
        const std::string type = "public.audio";
        Foundation::Data head;
        // Appends the lowest `bytes` bytes of the value, the least significant first. The type's
        // length, 12, written in 4 bytes becomes 0C 00 00 00.
        const auto put = [&](std::uint64_t value, int bytes) {
            for (int b = 0; b < bytes; ++b)
                head.push_back(std::uint8_t(value >> (8 * b)));
        };
        // The head comes to 44 bytes: 4 for the mark, 8 + 4 + 4 for three ones, 4 for the type's
        // length, 12 for the type and 8 for the data's length. The wave file follows directly, so
        // a change in one width shifts everything after it.
        head.insert(head.end(), {'V', 'P', 'B', '1'});
        put(1, 8);
        put(1, 4);
        put(1, 4);
        put(type.size(), 4);
        head.insert(head.end(), type.begin(), type.end());
        put(length, 8);
        std::ofstream out(Foundation::appFolder(Foundation::AppFolder::pasteboard) / "general",
                          std::ios::binary);
        out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
        std::ifstream in(wave, std::ios::binary);
        // Copies through the stream's buffer and never holds the whole file.
        out << in.rdbuf();
        // A write error such as a full disk may show up only when the buffer is emptied; the
        // destructor would pass over it in silence.
        ASSERT_TRUE(out.flush());
    }
    // Taken just before the peak is reset, so that the peak minus this value is what the hand-off
    // itself added and not what building the files took.
    const auto before = TestSupport::residentMemory();
    TestSupport::resetPeakResidentMemory();
    ASSERT_TRUE(offer("velmora://addFromPaste?long.wav"));
    // The bound is 32 MiB, room for buffers and ordinary variation but a quarter of the data.
    EXPECT_LT(TestSupport::peakResidentMemory() - before, std::int64_t{32} << 20);
    // Low memory use proves little unless all the data arrived, so the size of the result is
    // checked as well.
    EXPECT_EQ(fs::file_size(received("long.wav")), length);
}

} // namespace
