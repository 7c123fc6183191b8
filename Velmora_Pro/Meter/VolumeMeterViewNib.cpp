#include "Velmora_Pro/Meter/VolumeMeterViewNib.h"

#include "Velmora_Pro/Meter/VolumeMeterView.h"

#include "Foundation/Bundle.h"
#include "UIKit/Controllers/UINib.h"

#include <algorithm>
#include <cmath>

using namespace UIKit;

namespace VelmoraPro {

namespace {

constexpr int segments = VolumeMeterView::segmentCount;

// The nib's content: the left column's segments, then the right column's, each from the lowest
// level up. The columns share the width with a gap between them; the segments are stacked from
// the bottom with equal gaps.
class MeterColumns : public UIView {
public:
    MeterColumns() {
        for (int i = 0; i < 2 * segments; ++i) {
            auto segment = std::make_shared<UIView>();
            segment->layer().setCornerRadius(1);
            addSubview(segment);
        }
    }

    void layoutSubviews() override {
        UIView::layoutSubviews();
        const CGSize size = bounds().size;
        const CGFloat columnGap = std::clamp<CGFloat>(std::round(size.width * 0.12), 2, 6);
        const CGFloat columnWidth = std::max<CGFloat>(0, (size.width - columnGap) / 2);
        const CGFloat segmentGap = std::clamp<CGFloat>(std::round(size.height / segments * 0.25), 1, 3);
        // Every segment as tall as the others, on half points so that edges stay sharp at 2x; the
        // lowest sits on the bottom edge and what is left over stays above the highest.
        const CGFloat segmentHeight =
            std::max<CGFloat>(0, std::floor(((size.height + segmentGap) / segments - segmentGap) * 2) / 2);
        const CGFloat pitch = segmentHeight + segmentGap;
        for (int column = 0; column < 2; ++column) {
            const CGFloat x = column * (columnWidth + columnGap);
            for (int k = 0; k < segments; ++k) {
                subviews()[column * segments + k]->setFrame(
                    {x, size.height - k * pitch - segmentHeight, columnWidth, segmentHeight});
            }
        }
    }
};

std::vector<std::shared_ptr<UIView>> buildMeter() {
    return {std::make_shared<MeterColumns>()};
}

void connectMeter(UIResponder& owner, const std::vector<std::shared_ptr<UIView>>& objects) {
    auto* meter = dynamic_cast<VolumeMeterView*>(&owner);
    if (!meter || objects.empty() || objects.front()->subviews().size() != 2 * segments)
        return;
    const auto& boxes = objects.front()->subviews();
    for (int k = 0; k < segments; ++k) {
        meter->leftBox[k] = boxes[k];
        meter->rightBox[k] = boxes[segments + k];
    }
    meter->awakeFromNib();
}

} // namespace

void registerVolumeMeterViewNib() {
    UINib::registerNib("VolumeMeterView", Foundation::Bundle::main().resourcePath().string(), buildMeter,
                       connectMeter);
}

} // namespace VelmoraPro
