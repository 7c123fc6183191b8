/*
 * Turns the reasons a clip holds no recording into Foundation errors and recognises them again by
 * domain and code together, so the message text plays no part in the match.
 */
#include "OVBasePackage/Timing/ClipRecording.h"

namespace OVBasePackage {
namespace {
constexpr const char* domain = "ClipRecordingError";
}

std::string description(ClipRecordingError error) {
    switch (error) {
    case ClipRecordingError::timingError:
        return "Timing Error";
    case ClipRecordingError::invalidParameters:
        return "Invalid Parameters";
    case ClipRecordingError::clipIsEmpty:
        return "Clip is empty";
    case ClipRecordingError::formatError:
        return "Invalid format";
    }
    return {};
}

Foundation::Error clipRecordingError(ClipRecordingError error) {
    // The code follows the order of the enumerators (formatError gives 3), so reordering them
    // changes the codes.
    return Foundation::Error{int(error), description(error), domain, {}};
}

bool isClipRecordingError(const Foundation::Error& error, ClipRecordingError which) {
    return error.domain == domain && error.code == int(which);
}

} // namespace OVBasePackage
