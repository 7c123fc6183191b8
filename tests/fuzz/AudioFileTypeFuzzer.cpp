// Tells the kind of a received file from its bytes, as a hand-off without an extension is: the
// bytes become a file (in memory, named through /proc), whose kind is asked for. Whatever the bytes,
// the answer is nothing or one of the extension table's names.

#include "Share/AudioShare.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace {

int received = -1;
std::string receivedPath;

bool replaceContents(const uint8_t* data, size_t size) {
    if (ftruncate(received, 0) != 0)
        return false;
    for (size_t done = 0; done < size;) {
        const ssize_t written = pwrite(received, data + done, size - done, off_t(done));
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    received = memfd_create("received", MFD_CLOEXEC);
    if (received < 0)
        std::abort();
    receivedPath = "/proc/self/fd/" + std::to_string(received);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::set<std::string> extensions{"mid", "sd2",  "wav", "ac3",  "adts", "amr",
                                                  "caf", "m4a",  "mp4", "mp1",  "mp2",  "mp3",
                                                  "nxt", "3gp2", "3gp", "aifc", "aiff"};
    if (!replaceContents(data, size))
        std::abort();
    const auto extension = Share::AudioShare::findFileType(receivedPath);
    if (extension && !extensions.count(*extension))
        std::abort();
    if (Share::AudioShare::fileIsMIDI(receivedPath) != (size >= 4 && std::string(data, data + 4) == "MThd"))
        std::abort();
    return 0;
}
