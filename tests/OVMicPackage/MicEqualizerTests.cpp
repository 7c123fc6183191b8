#include "OVMicPackage/MicEqualizer.h"
#include "OVMicPackage/MicProfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace OVMicPackage;

// A sample that is not a finite number, or is infinite, spoils the rest of the call it came in and
// no more: the next call's output is finite.
TEST(MicEqualizer, ASampleThatIsNotFiniteSpoilsNoMoreThanItsOwnCall) {
    for (const float hostile :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(hostile);
        MicEqualizer equalizer(TVSGA(), 48000);
        ASSERT_GT(equalizer.sectionCount(), 0u);
        std::vector<float> block(512, 0.25f);
        block[100] = hostile;
        equalizer.process(block.data(), block.size());
        EXPECT_FALSE(std::isfinite(block.back()));
        std::vector<float> next(512, 0.25f);
        equalizer.process(next.data(), next.size());
        for (float sample : next)
            ASSERT_TRUE(std::isfinite(sample));
    }
}
