// Opens its input as the movie player opens a movie it is given: the bytes become a file (in
// memory, named through /proc, so nothing is left behind) whose first video track is decoded
// picture by picture, each scaled and turned upright into a small frame; then playback jumps to
// the middle and to past the end, and goes on from there. A damaged movie must be refused or
// played quickly, with bounded memory.

#include "AVFoundation/CVPixelBuffer.h"
#include "AVFoundation/Media/MovieVideoDecoder.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

int movie = -1;
std::string moviePath;

bool replaceContents(const uint8_t* data, size_t size) {
    if (ftruncate(movie, 0) != 0)
        return false;
    for (size_t done = 0; done < size;) {
        const ssize_t written = pwrite(movie, data + done, size - done, off_t(done));
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
}

// Up to `count` pictures from where the decoder stands, each converted as a display would.
void showPictures(AVFoundation::MovieVideoDecoder& decoder, AVFoundation::CVPixelBuffer& frame, int count) {
    double time = 0;
    for (int shown = 0; shown < count && decoder.nextPicture(time, nullptr); ++shown)
        decoder.convert(frame, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    movie = memfd_create("movie", MFD_CLOEXEC);
    if (movie < 0)
        std::abort();
    moviePath = "/proc/self/fd/" + std::to_string(movie);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!replaceContents(data, size))
        std::abort();
    AVFoundation::MovieVideoDecoder decoder;
    if (!decoder.open(moviePath, nullptr))
        return 0;
    const auto upright = decoder.uprightSize();
    // A display of the movie's proportions, no larger than a thumbnail.
    const double scale = std::min(1.0, 48.0 / std::max(upright.width, upright.height));
    auto frame = AVFoundation::CVPixelBuffer::create(std::max(1, int(upright.width * scale)),
                                                     std::max(1, int(upright.height * scale)));
    if (!frame)
        return 0;
    showPictures(decoder, *frame, 8);
    for (const double at : {decoder.duration() / 2, decoder.duration() + 1}) {
        if (!decoder.seek(at, nullptr))
            break;
        showPictures(decoder, *frame, 2);
    }
    return 0;
}
