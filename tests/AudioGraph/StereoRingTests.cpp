#include "AudioGraph/StereoRing.h"

#include <gtest/gtest.h>

#include <vector>

using AudioGraph::StereoRing;

// Frames go through in order whatever the chunk sizes on either side, across the storage's end
// again and again, and a side never moves more than the ring holds or has room for.
TEST(StereoRingTests, FramesComeOutInOrderAcrossTheStoragesEnd) {
    struct Case {
        uint32_t capacity;
        std::vector<uint32_t> writes, reads; // chunk sizes, repeated
    };
    const Case cases[] = {
        {7, {3, 5, 1}, {4, 2}},
        {1, {2}, {1}},
        {1000, {333, 700, 64}, {999, 17, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        StereoRing ring(c.capacity);
        constexpr uint32_t total = 20000;
        uint32_t written = 0, read = 0;
        std::vector<float> left(2000), right(2000);
        for (size_t step = 0; read < total; ++step) {
            const uint32_t want = std::min(c.writes[step % c.writes.size()], total - written);
            for (uint32_t i = 0; i < want; ++i) {
                left[i] = float(written + i);
                right[i] = -float(written + i);
            }
            const uint32_t space = ring.space();
            const uint32_t put = ring.write(left.data(), right.data(), want);
            ASSERT_EQ(put, std::min(want, space));
            written += put;

            const uint32_t ask = c.reads[step % c.reads.size()];
            const uint32_t ready = ring.available();
            const uint32_t got = ring.read(left.data(), right.data(), ask);
            ASSERT_EQ(got, std::min(ask, ready));
            for (uint32_t i = 0; i < got; ++i) {
                ASSERT_EQ(left[i], float(read + i)) << "frame " << read + i;
                ASSERT_EQ(right[i], -float(read + i)) << "frame " << read + i;
            }
            read += got;
        }
        EXPECT_EQ(ring.available(), 0u);
        EXPECT_EQ(ring.space(), c.capacity);
    }
}
