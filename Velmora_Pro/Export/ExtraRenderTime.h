#pragma once

#include <cstdint>
#include <functional>

// The silence an export adds after the file so reverb and delay tails finish: uniform in 1 … 5 s.
namespace VelmoraPro {

// Draws lie in 0 … 2^53, both ends included.
inline constexpr uint64_t extraRenderTimeDrawLimit = uint64_t(1) << 53;

// 1 + 4 × draw / 2^53: exactly 1.0 for 0 and exactly 5.0 for 2^53.
double extraRenderTime(uint64_t draw);

// Where the draws come from; nullptr restores the system's random source. Tests inject a fixed one.
void setExtraRenderTimeSource(std::function<uint64_t()> source);
// One extra time from the current source. Any thread.
double drawExtraRenderTime();

} // namespace VelmoraPro
