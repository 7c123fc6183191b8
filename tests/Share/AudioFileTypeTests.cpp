/*
 * Checks that the kind of an audio file is recognised from its bytes. ffmpeg and sox write real
 * files under names without an extension, and both AudioShare and VideoShare must name the kind
 * from the content; hand-written MIDI data, random noise, a missing path and a folder cover the
 * other answers.
 */
#include "Share/AudioShare.h"
#include "Share/VideoShare.h"
#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

using namespace Share;

namespace {

namespace fs = std::filesystem;
using TestSupport::runCommand;
using TestSupport::shellQuoted;

struct MadeFile {
    const char* extension; // what the sniffer must answer
    const char* command;   // makes $OUT from a short tone
};

// Every kind of the extension table that ffmpeg or sox can write, each by both where both can.
const MadeFile madeFiles[] = {
    {"wav", "ffmpeg -v error -y -f lavfi -i sine=duration=0.2 -f wav $OUT"},
    {"wav", "sox -n -r 44100 -c 2 -t wav $OUT synth 0.2 sine 440"},
    {"aiff", "ffmpeg -v error -y -f lavfi -i sine=duration=0.2 -f aiff $OUT"},
    {"aiff", "sox -n -r 44100 -c 2 -t aiff $OUT synth 0.2 sine 440"},
    {"aifc", "sox -n -r 44100 -c 2 -t aifc $OUT synth 0.2 sine 440"},
    {"caf", "ffmpeg -v error -y -f lavfi -i sine=duration=0.2 -f caf $OUT"},
    {"caf", "sox -n -r 44100 -c 2 -t caf $OUT synth 0.2 sine 440"},
    {"m4a", "ffmpeg -v error -y -f lavfi -i sine=duration=0.2 -c:a aac -f ipod $OUT"},
    {"mp4", "ffmpeg -v error -y -f lavfi -i sine=duration=0.2 -c:a aac -f mp4 $OUT"},
    {"3gp", "ffmpeg -v error -y -f lavfi -i sine=duration=0.2 -ar 8000 -ac 1 -c:a aac -f 3gp $OUT"},
    {"3gp2", "ffmpeg -v error -y -f lavfi -i sine=duration=0.2 -ar 8000 -ac 1 -c:a aac -f 3g2 $OUT"},
    {"mp3", "ffmpeg -v error -y -f lavfi -i sine=duration=0.2 -c:a libmp3lame -f mp3 $OUT"},
    {"mp3", "sox -n -r 44100 -c 2 -t mp3 $OUT synth 0.2 sine 440"},
    {"mp2", "ffmpeg -v error -y -f lavfi -i sine=duration=0.2 -c:a mp2 -f mp2 $OUT"},
    {"mp2", "sox -n -r 44100 -c 2 -t mp2 $OUT synth 0.2 sine 440"},
    {"ac3", "ffmpeg -v error -y -f lavfi -i sine=duration=0.2 -c:a ac3 -f ac3 $OUT"},
    {"adts", "ffmpeg -v error -y -f lavfi -i sine=duration=0.2 -c:a aac -f adts $OUT"},
    {"amr", "sox -n -r 8000 -c 1 -t amr-nb $OUT synth 0.2 sine 440"},
    {"nxt", "ffmpeg -v error -y -f lavfi -i sine=duration=0.2 -f au $OUT"},
    {"nxt", "sox -n -r 44100 -c 2 -t au $OUT synth 0.2 sine 440"},
};

// Puts the quoted path in place of the first "$OUT", whose length is the 4. `command` is a copy,
// so the table stays as it is. A command without the placeholder would make replace() throw,
// because find() then gives npos.
std::string substituted(std::string command, const fs::path& out) {
    const auto at = command.find("$OUT");
    return command.replace(at, 4, shellQuoted(out));
}

TEST(AudioFileType, EveryKindFfmpegAndSoxWriteIsToldByItsContentAlone) {
    TestSupport::ScratchFolder scratch;
    int made = 0;
    for (const auto& file : madeFiles) {
        SCOPED_TRACE(file.command);
        // Names run made-0, made-1 and so on. They carry no extension, so a right answer can come
        // from nowhere but the content.
        const auto path = scratch / ("made-" + std::to_string(made++));
        // A tool that is absent or lacks an encoder fails the test here and ends it, so no later
        // row of the table is tried.
        ASSERT_EQ(runCommand(substituted(file.command, path)).status, 0);
        ASSERT_GT(fs::file_size(path), 0u);
        // An unrecognised file becomes "(none)", so a failure shows readable text next to the
        // expected kind.
        EXPECT_EQ(AudioShare::findFileType(path.string()).value_or("(none)"), file.extension);
        EXPECT_EQ(VideoShare::findFileType(path.string()).value_or("(none)"), file.extension);
    }
}

TEST(AudioFileType, MidiByItsHeaderAndAnythingElseIsDeclined) {
    TestSupport::ScratchFolder scratch;
    // A standard MIDI file written by hand: the header chunk and one empty track.
    const auto midi = scratch / "tune";
    // The length is given because the data holds zero bytes, at which a plain string would end: 14
    // bytes of header chunk and 12 of track chunk make 26. The stream is a temporary, so the file
    // is written and closed when the statement ends.
    std::ofstream(midi, std::ios::binary).write("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xff\x2f\0", 26);
    EXPECT_TRUE(AudioShare::fileIsMIDI(midi.string()));
    EXPECT_EQ(AudioShare::findFileType(midi.string()), "mid");

    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(2024);
    // The sizes include an empty file and one of 3 bytes, shorter than a four-letter signature
    // such as "MThd", so reading the start of a file has to cope with a short read.
    for (const std::size_t size : {0u, 3u, 12u, 4096u, 100000u}) {
        SCOPED_TRACE(size);
        const auto noise = scratch / ("noise-" + std::to_string(size));
        {
            // The inner block closes the stream, so all bytes are on disk before the file is
            // examined.
            std::ofstream out(noise, std::ios::binary);
            for (std::size_t i = 0; i < size; ++i)
                out.put(char(random()));
        }
        EXPECT_FALSE(AudioShare::fileIsMIDI(noise.string()));
        EXPECT_EQ(AudioShare::findFileType(noise.string()), std::nullopt);
    }
    // A path that cannot be read as a file gives no type, the same answer as for unknown content.
    EXPECT_EQ(AudioShare::findFileType((scratch / "missing").string()), std::nullopt);
    EXPECT_EQ(AudioShare::findFileType(scratch.path().string()), std::nullopt) << "a folder";
}

} // namespace
