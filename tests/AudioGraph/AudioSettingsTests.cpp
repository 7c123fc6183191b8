#include "AudioGraph/AudioSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace AudioGraph;

TEST(AudioSettings, ARateNoDeviceOrFileHasIsNeverTaken) {
    const double before = AudioSettings::sampleRate();
    for (double rate : {0.0, -44100.0, 1e-300, 999.0, 768001.0, 1e300, std::nan(""), HUGE_VAL}) {
        SCOPED_TRACE(rate);
        AudioSettings::setSampleRate(rate);
        EXPECT_EQ(AudioSettings::sampleRate(), before);
    }
    for (double rate : {1000.0, 8000.0, 768000.0, before}) {
        AudioSettings::setSampleRate(rate);
        EXPECT_EQ(AudioSettings::sampleRate(), rate);
    }
}
