#pragma once

#include "AVFoundation/AVAudioFile.h"

namespace AVFoundation {

// Kinds of failure the asset, composition, writer and export classes report in AVError::code.
enum AVMediaErrorCode : int {
    AVErrorFileUnreadable = 101,    // missing, unreadable, or holding no track that can be used
    AVErrorInvalidTimeRange = 102,  // a range that is empty, invalid or outside the source track
    AVErrorIncompatibleTrack = 103, // a track of the wrong kind for the operation
    AVErrorInvalidOutput = 104,     // no output location or file type, or a type the preset cannot make
    AVErrorWriteFailed = 105,       // the output could not be created, encoded or finished
    AVErrorDecodeFailed = 106,      // a source could not be decoded
    AVErrorExportCancelled = 107,   // the export was cancelled
    AVErrorWriterNotReady = 108,    // an operation the writer's state does not allow
};

} // namespace AVFoundation
