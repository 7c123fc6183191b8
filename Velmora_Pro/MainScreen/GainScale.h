#pragma once

// The gain slider's scale: the lower half of its 0 … 1 range runs from silence to unity gain, the
// upper half from unity to the channel's maximum.
namespace VelmoraPro::GainScale {

constexpr float gain(float value, float maximum) {
    return value < 0.5f ? 2 * value : (value - 0.5f) * 2 * (maximum - 1) + 1;
}

// Where the thumb sits for `gain`.
constexpr float sliderValue(float gain, float maximum) {
    if (gain < 1)
        return gain * 0.5f;
    return maximum > 1 ? (gain - 1) / ((maximum - 1) * 2) + 0.5f : 0.5f;
}

} // namespace VelmoraPro::GainScale
