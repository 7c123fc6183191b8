// Opens its input as the application opens a recording: the bytes become a file (in memory, named
// through /proc so that nothing is left behind however the run ends), whose tags are read as the music
// library reads them, which is opened for reading, reduced to waveform points from its start, and then
// read from its middle as the player does after a seek. Every reader
// must answer quickly, with bounded memory, or fail: under AddressSanitizer one allocation larger than a file
// of a few kilobytes could need stops the run.

#include "AVFoundation/AVAudioFile.h"
#include "AVFoundation/AVMetadataItem.h"
#include "WaveformKit/WaveformReduction.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>
#define VELMORA_BOUND_ALLOCATIONS 1
#endif
#endif

namespace {

#ifdef VELMORA_BOUND_ALLOCATIONS
// The largest block reading needs: a waveform chunk of 65536 frames of 64 channels is 16 MB.
constexpr size_t largestAllocation = size_t(32) << 20;

void onAllocation(const volatile void*, size_t size) {
    if (size <= largestAllocation)
        return;
    std::fprintf(stderr, "An allocation of %zu bytes while reading one file\n", size);
    __sanitizer_print_stack_trace();
    std::abort();
}
void onRelease(const volatile void*) {}
#endif

int recording = -1;
std::string recordingPath;

bool replaceContents(const uint8_t* data, size_t size) {
    if (ftruncate(recording, 0) != 0)
        return false;
    for (size_t done = 0; done < size;) {
        const ssize_t written = pwrite(recording, data + done, size - done, off_t(done));
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    recording = memfd_create("recording", MFD_CLOEXEC);
    if (recording < 0)
        std::abort();
    recordingPath = "/proc/self/fd/" + std::to_string(recording);
#ifdef VELMORA_BOUND_ALLOCATIONS
    __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease);
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!replaceContents(data, size))
        std::abort();
    using namespace AVFoundation;
    for (const auto& tag : commonMetadataOfFile(Foundation::URL::fileURL(recordingPath)))
        if (tag.stringValue.empty() || tag.stringValue.size() > maximumTagBytes)
            std::abort();
    auto file = AVAudioFile::forReading(Foundation::URL::fileURL(recordingPath));
    if (!file)
        return 0;
    WaveformKit::reduceToWaveform(*file, 4096);
    file->setFramePosition(file->length() / 2);
    AVAudioPCMBuffer buffer(file->processingFormat(), 4096);
    file->read(buffer);
    return 0;
}
