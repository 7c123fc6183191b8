#pragma once

#include "Foundation/Error.h"
#include "Foundation/URL.h"

#include <string>
#include <variant>

namespace OVBasePackage {

// A recorded clip: a temporary 16-bit CAF file (deleted once the clip's handler returns, so a
// handler that keeps the audio copies or moves it), the position where it starts and its length.
struct ClipRecording {
    Foundation::URL url;
    double startTime = 0;
    double duration = 0;
};

// Why a clip holds no recording. Its errors have the domain "ClipRecordingError" and the case's
// index as code.
enum class ClipRecordingError { timingError, invalidParameters, clipIsEmpty, formatError };

// "Timing Error", "Invalid Parameters", "Clip is empty", "Invalid format".
std::string description(ClipRecordingError error);
Foundation::Error clipRecordingError(ClipRecordingError error);
// Whether `error` is that case.
bool isClipRecordingError(const Foundation::Error& error, ClipRecordingError which);

// What a clip's handler receives: the clip, or why there is none.
using ClipRecordingResult = std::variant<ClipRecording, Foundation::Error>;

} // namespace OVBasePackage
