#pragma once

#include "Foundation/Error.h"
#include "Foundation/URL.h"

#include <functional>
#include <optional>

// Cutting the chosen span out of a render into an M4A, with one-second fades in and out; a span
// that does not fade out still ends with the short fade every export ends with.
namespace VelmoraPro {

// The length of each fade over a span of `duration` seconds: 1 s; with both fades on a span of at
// most 2 s, just under half the span, so the two never meet. A lone fade keeps its second on a
// shorter span: a fade-in is still rising when the span ends, a fade-out began before it. 0 means
// no fade.
double fadeLength(bool fadeIn, bool fadeOut, double duration);

// (success, the trimmed file, what went wrong), always on the main queue.
using TrimCompletion = std::function<void(bool success, std::optional<Foundation::URL> url,
                                          std::optional<Foundation::Error> error)>;

// Writes [startTime, startTime + duration) of the first audio track of `input` as an M4A at `output`,
// with times starting at 0 at the span's start, faded as asked. The error is absent when the input
// has no audio or no export can be made of it.
void trimAndFade(const Foundation::URL& input, const Foundation::URL& output, bool fadeIn, bool fadeOut,
                 double startTime, double duration, TrimCompletion completion);

} // namespace VelmoraPro
