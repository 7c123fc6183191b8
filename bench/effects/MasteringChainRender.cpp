// mastering-chain-render IN.wav OUT.wav: the mastering chain over a file, written as float WAV.
#include "MasteringChain.h"

#include <sndfile.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s in.wav out.wav\n", argv[0]);
        return 2;
    }
    SF_INFO inInfo{};
    SNDFILE* in = sf_open(argv[1], SFM_READ, &inInfo);
    if (!in || inInfo.channels != 2) {
        std::fprintf(stderr, "cannot read a stereo file from %s\n", argv[1]);
        return 1;
    }
    SF_INFO outInfo{};
    outInfo.samplerate = inInfo.samplerate;
    outInfo.channels = 2;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* out = sf_open(argv[2], SFM_WRITE, &outInfo);
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }

    constexpr uint32_t blockFrames = 4096;
    MasteringChain chain(inInfo.samplerate, blockFrames);
    std::vector<float> interleaved(2 * blockFrames), left(blockFrames), right(blockFrames);
    for (;;) {
        const auto frames = uint32_t(sf_readf_float(in, interleaved.data(), blockFrames));
        if (frames == 0)
            break;
        for (uint32_t i = 0; i < frames; ++i)
            left[i] = interleaved[2 * i], right[i] = interleaved[2 * i + 1];
        const AudioGraph::StereoBlock result = chain.run(left.data(), right.data(), frames);
        for (uint32_t i = 0; i < frames; ++i)
            interleaved[2 * i] = result.left[i], interleaved[2 * i + 1] = result.right[i];
        if (sf_writef_float(out, interleaved.data(), frames) != frames) {
            std::fprintf(stderr, "write failed\n");
            return 1;
        }
    }
    sf_close(in);
    return sf_close(out) == 0 ? 0 : 1;
}
