#pragma once

#include "AVFoundation/AVAudioFile.h"
#include "AVFoundation/AVMetadataItem.h"
#include "AVFoundation/Files/ContainerSignature.h"

namespace AVFoundation {

// Decodes the compressed kinds (MP3, AAC in M4A or ADTS, ALAC, Ogg Vorbis and Opus, and FLAC
// that states no length) through FFmpeg; other containers FFmpeg knows are refused. The length
// is the frames the stream decodes to, without encoder priming or padding: the container's word
// where its stated length and its packets agree, else what decoding the stream through gives.
// `bytes` and `signature` are the file's, for the checks of its declared sizes.
std::unique_ptr<AVAudioFile> openFFmpegReader(const Foundation::URL& url, const FileBytes& bytes,
                                              const ContainerSignature& signature, AVError* error);

// The title and artist tags of the file FFmpeg reads, from its container or its audio stream
// (Ogg keeps its comments there), its leading ID3v2 tags left out; nothing for a file that is not
// of a kind read here.
std::vector<AVMetadataItem> readFFmpegTags(const Foundation::URL& url, const FileBytes& bytes,
                                           const ContainerSignature& signature);

} // namespace AVFoundation
