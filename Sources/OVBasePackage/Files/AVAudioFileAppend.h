#pragma once

#include "AVFoundation/AVAudioFile.h"
#include "Foundation/Error.h"

#include <memory>
#include <string>

namespace OVBasePackage {

// Writes the audio of `first` followed by that of `second` into a new file "<name>.caf" in the
// temporary folder, `name` reduced to one safe file-name component (a new identifier when nothing
// of it is usable), in linear PCM that keeps `first`'s samples without loss. Returns the new file
// open for reading, or nothing with `error` filled in:
//  - a file that cannot be read (domain "Missing source or destination");
//  - files of different rates or channel counts (domain "GNAudioFile ASync Process Unknown Error"),
//    in which case nothing is written;
//  - the failure of the write or of the reopening.
// The audio streams through in blocks, and the file appears under its name only once complete.
std::unique_ptr<AVFoundation::AVAudioFile> appendIt(const AVFoundation::AVAudioFile& first,
                                                    const AVFoundation::AVAudioFile& second,
                                                    const std::string& name,
                                                    Foundation::Error* error = nullptr);

} // namespace OVBasePackage
