#pragma once

#include <string>

// Renders `input` through player → fader → fader → mixer into a 32-bit float WAV at `output`, at the
// input's rate, on the calling thread. Returns the seconds of audio rendered; throws on failure.
double renderThroughChain(const std::string& input, const std::string& output);

// Writes a stereo test file (a sine on the left, a slower one on the right) of `seconds` at `rate`.
void writeBenchmarkFile(const std::string& path, double seconds, double rate, int bitDepth);

// Resident memory of this process in bytes.
long residentBytes();
