#pragma once

// Movies that ffmpeg makes for the player tests, and ffmpeg's own view of their pictures.
//
// Every picture carries its frame number as a bar code across its top eighth: ten blocks side by
// side, lowest bit first, white for a one and black for a zero. Under it runs ffmpeg's moving test
// pattern. The sound is a steady 440 Hz tone.

#include "support/BuildPaths.h"
#include "support/ExternalTools.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace TestSupport {

enum class MovieClip {
    numbered,        // 12 s of 1920 × 1080 at 30 frames a second, H.264 and AAC
    numberedRotated, // the same, to be shown turned by a quarter (a 90° display matrix)
    numberedSilent,  // the same without a sound track
    truncated,       // the first 64 kB of the numbered movie: no index, no playable frame
};

inline constexpr int kClipWidth = 1920, kClipHeight = 1080;
inline constexpr double kClipSeconds = 12, kClipFrameRate = 30;
inline constexpr int kBarCodeBits = 10;

// The clip's file, made once per build folder (clips are large and slow to make, so the tests of
// every executable share them); empty when ffmpeg cannot make it.
inline std::filesystem::path movieClip(MovieClip clip) {
    namespace fs = std::filesystem;
    const fs::path folder = buildFolder() / "test-clips";
    fs::create_directories(folder);
    const char* names[] = {"numbered-v1.mp4", "numbered-rotated-v1.mp4", "numbered-silent-v1.mp4",
                           "truncated-v1.mp4"};
    const fs::path file = folder / names[int(clip)];
    if (fs::exists(file))
        return file;
    // Made under a name of this process's own, then renamed into place, so tests running side by
    // side never read a half-made clip.
    const fs::path partial = folder / ("making-" + std::to_string(getpid()) + "-" + names[int(clip)]);
    std::string command;
    if (clip == MovieClip::numbered) {
        const std::string code = "nullsrc=size=" + std::to_string(kBarCodeBits * 8) +
                                 "x8:rate=30:duration=12,format=gray,"
                                 "geq=lum='if(mod(floor(N/pow(2\\,floor(X/8)))\\,2)\\,235\\,16)',"
                                 "scale=1920:135:flags=neighbor,format=yuv420p";
        command =
            "ffmpeg -v error -y -f lavfi -i 'testsrc2=size=1920x1080:rate=30:duration=12' -f lavfi -i \"" +
            code +
            "\" -f lavfi -i 'sine=frequency=440:sample_rate=44100:duration=12' "
            "-filter_complex '[0][1]overlay=0:0:shortest=1[v]' -map '[v]' -map 2 -c:v libx264 "
            "-preset ultrafast -g 60 -pix_fmt yuv420p -c:a aac -ac 2 -shortest -f mp4 " +
            shellQuoted(partial);
    } else if (clip == MovieClip::truncated) {
        const fs::path source = movieClip(MovieClip::numbered);
        command = "head -c 65536 " + shellQuoted(source) + " > " + shellQuoted(partial);
    } else {
        const fs::path source = movieClip(MovieClip::numbered);
        command = "ffmpeg -v error -y -i " + shellQuoted(source) + " -c copy " +
                  (clip == MovieClip::numberedRotated ? "-metadata:s:v:0 rotate=90 " : "-an ") + "-f mp4 " +
                  shellQuoted(partial);
    }
    if (runCommand(command).status != 0 || !fs::exists(partial)) {
        fs::remove(partial);
        return {};
    }
    fs::rename(partial, file);
    return file;
}

// A picture as 8-bit blue, green, red, alpha rows.
struct BGRAPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // width × 4 bytes a row
    const uint8_t* at(int x, int y) const {
        return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    }
};

// ffmpeg's picture number `frame` of `movie`, turned upright as ffmpeg shows it and scaled to
// width × height; empty when ffmpeg cannot give it.
inline BGRAPicture ffmpegPicture(const std::filesystem::path& movie, int frame, int width, int height) {
    const auto result =
        runCommand("ffmpeg -v error -i " + shellQuoted(movie) + " -vf 'select=eq(n\\," +
                   std::to_string(frame) + "),scale=" + std::to_string(width) + ":" + std::to_string(height) +
                   ":flags=bilinear' -frames:v 1 -f rawvideo -pix_fmt bgra -");
    BGRAPicture picture;
    if (result.status != 0 || result.output.size() != size_t(width) * size_t(height) * 4)
        return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(result.output.begin(), result.output.end());
    return picture;
}

// The peak signal-to-noise ratio of two pictures of one size, in dB over their colour channels.
inline double psnr(const BGRAPicture& a, const uint8_t* b, int bytesPerRow) {
    double squares = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const double d =
                    double(a.at(x, y)[c]) - double(b[size_t(y) * size_t(bytesPerRow) + size_t(x) * 4 + c]);
                squares += d * d;
            }
    const double mean = squares / (double(a.width) * a.height * 3);
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

// The frame number a picture's bar code shows; −1 when a block is neither black nor white. The
// rotated clip stands upright turned a quarter counter-clockwise, its code running up its left side.
inline int frameNumberShown(const uint8_t* bgra, int width, int height, int bytesPerRow,
                            bool turnedUpright = false) {
    int number = 0;
    for (int bit = 0; bit < kBarCodeBits; ++bit) {
        // The middle of block `bit` in the stored picture's proportions.
        const double along = (bit + 0.5) / kBarCodeBits, across = 0.5 * 135 / kClipHeight;
        const int x = turnedUpright ? int(across * width) : int(along * width);
        const int y = turnedUpright ? int((1 - along) * height) : int(across * height);
        const uint8_t* p = bgra + size_t(y) * size_t(bytesPerRow) + size_t(x) * 4;
        const int grey = (int(p[0]) + p[1] + p[2]) / 3;
        if (grey > 170)
            number |= 1 << bit;
        else if (grey > 80)
            return -1;
    }
    return number;
}

} // namespace TestSupport
