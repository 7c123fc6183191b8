/*
 * Checks how values pass from a writing thread to a rendering one through a slot that holds a
 * single letter. The first test takes letters through post, collect, retire and reclaim on one
 * thread, with a count of live instances showing when each is freed. The second swaps filter lists
 * in an adapter while another thread keeps rendering, then checks the settled output.
 */
#include "MasteringModel/Biquads/BQFilters.h"
#include "Velmora_Pro_Extension/DSP/FilterDSPKernelAdapter.h"
#include "Velmora_Pro_Extension/DSP/SingleSlotMailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace AudioToolbox;
using namespace VelmoraExtension;

namespace {

// Counts live instances so that a test can see every letter freed.
struct Counted {
    static inline std::atomic<int> alive{0};
    int value = 0;
    explicit Counted(int v) : value(v) { ++alive; }
    Counted(const Counted& other) : value(other.value) { ++alive; }
    // A moved-from object still runs its destructor, so a move must count up too or `alive` would
    // drop below the true number.
    Counted(Counted&& other) noexcept : value(other.value) { ++alive; }
    ~Counted() { --alive; }
};

} // namespace

TEST(Mailbox, NewestLetterWinsAndRetiredLettersAreFreedByTheWriter) {
    {
        SingleSlotMailbox<Counted> mailbox;
        mailbox.post(Counted(1), 1);
        mailbox.post(Counted(2), 2); // replaces the unread letter
        EXPECT_EQ(Counted::alive.load(), 1);
        auto* letter = mailbox.collect();
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(letter->contents.value, 2);
        // Collecting empties the slot, so a letter is handed out once.
        EXPECT_EQ(mailbox.collect(), nullptr);
        mailbox.retire(letter);
        EXPECT_EQ(Counted::alive.load(), 1); // retired, not yet freed
        mailbox.reclaim();
        EXPECT_EQ(Counted::alive.load(), 0);
        // Left uncollected, so the mailbox's own destruction at the closing brace has to free it.
        mailbox.post(Counted(3), 3);
    }
    EXPECT_EQ(Counted::alive.load(), 0);
}

TEST(Mailbox, ChainsReachARunningRenderThreadWithoutRaces) {
    FilterDSPKernelAdapter adapter;
    adapter.setMaximumFramesToRender(64);
    adapter.allocateRenderResources();
    auto render = adapter.internalRenderBlock();
    std::atomic<bool> stop{false};
    std::atomic<int> slices{0};
    std::vector<float> left(64), right(64);
    std::thread renderThread([&] {
        AURenderPullInputBlock pull = [](AudioUnitRenderActionFlags*, const AudioTimeStamp*, AUAudioFrameCount frames,
                                         int64_t, AudioBufferList* list) -> OSStatus {
            for (uint32_t c = 0; c < list->mNumberBuffers; ++c) {
                std::fill_n(static_cast<float*>(list->mBuffers[c].mData), frames, 1.0f);
            }
            return noErr;
        };
        AudioBufferList list;
        list.mNumberBuffers = 2;
        // 256 bytes are 64 frames of one 4-byte float.
        list.mBuffers[0] = AudioBuffer{1, 256, left.data()};
        list.mBuffers[1] = AudioBuffer{1, 256, right.data()};
        AudioTimeStamp time{0};
        AudioUnitRenderActionFlags flags = 0;
        while (!stop.load()) {
            render(&flags, &time, 64, 0, &list, nullptr, pull);
            time.mSampleTime += 64;
            ++slices;
        }
    });
    // Each list is a lone peaking filter whose gain tells which list it was.
    for (int i = 0; i < 2000; ++i) {
        auto filter = std::make_shared<BQPeakingEQFilter>(44100);
        filter->setFrequency(1000);
        filter->setG(float(i % 5));
        filter->setQ(1);
        adapter.setFilters({filter});
    }
    // A last list that passes the signal: once it is in force the output settles at 1.
    adapter.setFilters({});
    const int seen = slices.load();
    // The slice under way when the list was set may still count towards the four; the later three
    // begin after it.
    while (slices.load() < seen + 4) {
        std::this_thread::yield();
    }
    stop = true;
    // The sample buffers are plain floats, so they may be read here only once the thread writing
    // them has ended.
    renderThread.join();
    EXPECT_FLOAT_EQ(left[63], 1.0f);
    EXPECT_FLOAT_EQ(right[0], 1.0f);
}
