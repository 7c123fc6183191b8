#include "OVBasePackage/Advertiser/VideoDisplaySize.h"

#include "AVFoundation/AVAsset.h"

#include <cmath>

namespace OVBasePackage {

std::optional<AVFoundation::AVSize> videoDisplaySize(const Foundation::URL& url) {
    const auto asset = AVFoundation::AVURLAsset::URLAssetWithURL(url);
    const auto tracks = asset->tracksWithMediaType(AVFoundation::AVMediaType::video);
    if (tracks.empty())
        return std::nullopt;
    const auto& track = *tracks.front();
    const AVFoundation::AVSize turned = track.preferredTransform().apply(track.naturalSize());
    return AVFoundation::AVSize{std::fabs(turned.width), std::fabs(turned.height)};
}

} // namespace OVBasePackage
