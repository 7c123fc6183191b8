/*
 * Builds a two-sided segment meter's content in code and puts it in the nib registry under a given
 * name. One lambda makes the content view, and the other connects its segments to the owner when
 * that owner is a StereoVolumeMeterView. The flat order of the subviews, left side then right, is
 * shared by the constructor, the layout and the connecting step, so all three must change
 * together.
 */
#include "MasteringFrontEnd/Meters/StereoMeterNib.h"

#include "MasteringFrontEnd/Meters/StereoVolumeMeterView.h"

#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UINib.h"

#include <algorithm>
#include <cmath>

namespace OVBasePackage {

using namespace UIKit;

namespace {

// The nib's content: the left side's segments, then the right side's, each from box 0 on.
class MeterSegments : public UIView {
public:
    MeterSegments(std::size_t segments, StereoMeterLayout layout) : segments_(segments), layout_(layout) {
        for (std::size_t i = 0; i < 2 * segments; ++i) {
            auto segment = std::make_shared<UIView>();
            segment->layer().setCornerRadius(1.5);
            addSubview(segment);
        }
    }

    void layoutSubviews() override {
        UIView::layoutSubviews();
        const CGSize size = bounds().size;
        const bool rows = layout_ == StereoMeterLayout::rows;
        // Along the segments and across the two sides.
        const CGFloat along = rows ? size.width : size.height;
        const CGFloat across = rows ? size.height : size.width;
        const CGFloat sideGap = std::clamp<CGFloat>(std::round(across * 0.12), 2, 6);
        const CGFloat side = std::max<CGFloat>(0, (across - sideGap) / 2);
        const auto n = CGFloat(segments_);
        // With 10 segments along 200 points the gap is 4 and the length floor((204 / 10 - 4) * 2)
        // / 2 = 16, so the pitch is 20. The segments end at 196, and the rounding leaves 4 points
        // free beyond the last one.
        const CGFloat gap = std::clamp<CGFloat>(std::round(along / n * 0.2), 1, 4);
        // Every segment as long as the others, on half points so that edges stay sharp at 2x.
        const CGFloat length = std::max<CGFloat>(0, std::floor(((along + gap) / n - gap) * 2) / 2);
        const CGFloat pitch = length + gap;
        for (std::size_t channel = 0; channel < 2; ++channel) {
            const CGFloat offset = CGFloat(channel) * (side + sideGap);
            for (std::size_t k = 0; k < segments_; ++k) {
                const CGFloat start = CGFloat(k) * pitch;
                const CGRect frame = rows ? CGRect{start, offset, length, side}
                                          : CGRect{offset, size.height - start - length, side, length};
                // Right box 3 of 10 is subview 13. Columns count y from the bottom: at height 200
                // with length 16 and pitch 20, box 0 starts at 184 and box 9 at 4.
                subviews()[channel * segments_ + k]->setFrame(frame);
            }
        }
    }

    std::size_t segments() const { return segments_; }

private:
    std::size_t segments_;
    StereoMeterLayout layout_;
};

} // namespace

void registerStereoMeterNib(const std::string& name, std::size_t segments, StereoMeterLayout layout) {
    UINib::registerNib(
        name, sharedPackageBundle().resourcePath().string(),
        [segments, layout]() -> std::vector<std::shared_ptr<UIView>> {
            return {std::make_shared<MeterSegments>(segments, layout)};
        },
        [](UIResponder& owner, const std::vector<std::shared_ptr<UIView>>& objects) {
            auto* meter = dynamic_cast<StereoVolumeMeterView*>(&owner);
            auto* content = objects.empty() ? nullptr : dynamic_cast<MeterSegments*>(objects.front().get());
            // Another kind of owner, or an empty object list, is left unconnected.
            if (!meter || !content)
                return;
            const auto& boxes = content->subviews();
            // The first segments() subviews are the left side and the rest the right.
            const auto half = boxes.begin() + std::ptrdiff_t(content->segments());
            meter->connectBoxes({boxes.begin(), half}, {half, boxes.end()});
        });
}

} // namespace OVBasePackage
