/*
 * Pins down the helpers the app keeps from older code: the preset filter, index path lookups,
 * device names, the navigation bar and the grid cell. Each test builds its own small objects, acts
 * on them directly and compares results with fixed values. The filter test also reads the log,
 * through a capture that holds the process-wide log sink for as long as it lives. The view tests
 * first create a runtime and keep it for the whole test.
 */
#include "Velmora_Pro/Legacy/AAPLGridViewCell.h"
#include "Velmora_Pro/Legacy/CollectionViewConvenience.h"
#include "Velmora_Pro/Legacy/UIDeviceHardware.h"
#include "Velmora_Pro/Legacy/VelmoringFilter.h"
#include "Velmora_Pro/Legacy/VelmoringNavigationBar.h"
#include "Velmora_Pro/Palette/UIColorPL.h"

#include "Foundation/Log.h"
#include "MasteringModel/Biquads/BQFilters.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace UIKit;
using namespace VelmoraPro;
using namespace MasteringModel;
using MasteringModel::BQDSP;

namespace {

// The sink holds a pointer to this object, so a capture must stay where it was built. The
// destructor clears the sink instead of putting an earlier one back, so captures must follow one
// another and not nest.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        Foundation::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { Foundation::setLogSink(nullptr); }
};

// Original and working gain start equal; a caller that wants to see which of the two a preset
// scales has to set the working gain apart afterwards.
std::shared_ptr<BQDSP> peaking(float originalGain, bool enabled) {
    auto filter = std::make_shared<MasteringModel::BQPeakingEQFilter>(44100.0f);
    filter->setFrequency(1000);
    filter->setQ(1);
    filter->setOriginalG(originalGain);
    filter->setG(originalGain);
    filter->setEnabled(enabled);
    return filter;
}

} // namespace

TEST(VelmoringFilter, IntensityScalesTheEnabledFiltersOnly) {
    // Expected gains follow from the original gain of 6: preset 3 doubles it to 12, preset 2 keeps
    // 6 and preset 1 halves it to 3. Presets 0 and 4 leave the working gain at -1.5.
    const std::pair<long, float> cases[] = {{3, 12.0f}, {2, 6.0f}, {1, 3.0f}, {0, -1.5f}, {4, -1.5f}};
    for (const auto& [preset, expectedGain] : cases) {
        SCOPED_TRACE(preset);
        LogCapture log;
        auto enabled = peaking(6, true);
        enabled->setG(-1.5f); // a working gain that differs from the original
        auto disabled = peaking(6, false);
        disabled->setG(-1.5f);
        // Read after the working gain is set, so a later difference can come only from the
        // activation.
        const float coefficientBefore = enabled->coefficients()[0];

        VelmoringFilter filter;
        filter.activateFiltersWithPreset({enabled, disabled}, preset);
        EXPECT_FLOAT_EQ(enabled->G(), expectedGain);
        EXPECT_FLOAT_EQ(disabled->G(), -1.5f);
        // Stops the test here when the list is empty, since taking the front of an empty vector is
        // undefined.
        ASSERT_EQ(filter.activeEqs->size(), 1u);
        EXPECT_EQ(filter.activeEqs->front(), enabled);
        // Presets 0 and 4 leave the gain alone, so no change of coefficients is asked of them.
        if (expectedGain != -1.5f) {
            EXPECT_NE(enabled->coefficients()[0], coefficientBefore) << "recomputed";
        }
        // Comparing the whole list also demands that exactly one line is logged. The spelling has
        // to match the logged text letter by letter.
        EXPECT_EQ(log.lines, std::vector<std::string>{"Enabled fitlers in vl filter: 1"});
    }
    LogCapture log;
    VelmoringFilter filter;
    // The first call leaves one active filter, so the empty list in the second call shows that
    // activation replaces the earlier result and does not add to it.
    filter.activateFiltersWithPreset({peaking(1, true)}, 2);
    filter.activateFiltersWithPreset({}, 2);
    EXPECT_TRUE(filter.activeEqs->empty()) << "replaced as a whole";
    EXPECT_EQ(log.lines.back(), "Enabled fitlers in vl filter: 0");
}

TEST(CollectionViewConvenience, IndexPathsOfRectsAndIndexSets) {
    TestSupport::TestRuntime runtime;
    struct Items : UICollectionViewDataSource {
        int numberOfItems(UICollectionView&, int) override { return 6; }
        std::shared_ptr<UICollectionViewCell> cellForItem(UICollectionView&, NSIndexPath) override {
            return std::make_shared<UICollectionViewCell>();
        }
    } items;
    UICollectionViewFlowLayout layout;
    layout.itemSize = {50, 50};
    layout.minimumLineSpacing = 10;
    UICollectionView view({0, 0, 400, 60}, layout);
    view.dataSource = &items;
    view.layoutIfNeeded();

    // The first two items lie within the 115 points and the third must start beyond them: 50-point
    // items with gaps of 10 start at 0, 60 and 120.
    const auto found = aapl_indexPathsForElementsInRect(view, {0, 0, 115, 60});
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (std::vector<NSIndexPath>{NSIndexPath::forItem(0, 0), NSIndexPath::forItem(1, 0)}));
    EXPECT_FALSE(aapl_indexPathsForElementsInRect(view, {1000, 0, 50, 50})) << "none: absent, not empty";

    // The indexes are given out of order and come back ascending, each paired with section 3.
    EXPECT_EQ(aapl_indexPathsFromIndexesWithSection({7, 2, 4}, 3),
              (std::vector<NSIndexPath>{NSIndexPath::forItem(2, 3), NSIndexPath::forItem(4, 3),
                                        NSIndexPath::forItem(7, 3)}));
    // Unlike the lookup by rectangle, no indexes give an empty list and not an absent one.
    EXPECT_TRUE(aapl_indexPathsFromIndexesWithSection({}, 0).empty());
}

// Several identifiers may share one name, as both iPhone 7 models do, and an identifier the table
// lacks comes back unchanged.
TEST(UIDeviceHardware, ReadableNamesOfMachineIdentifiers) {
    const std::pair<const char*, const char*> cases[] = {
        {"iPhone3,2", "iPhone 4 (GSM Rev A)"},
        {"iPhone9,1", "iPhone 7"},
        {"iPhone9,3", "iPhone 7"},
        {"iPad12,1", "iPad 9th-gen (Wifi)"},
        {"iPod9,1", "iPod Touch 7G"},
        {"iPhone99,1", "iPhone99,1"},
        {"x86_64", "x86_64"},
    };
    for (const auto& [identifier, name] : cases)
        EXPECT_EQ(UIDeviceHardware::platformStringForType(identifier), name);
    // A change in the number of table entries has to be matched here.
    EXPECT_EQ(UIDeviceHardware::platformDefinitions().size(), 137u);

    // The short name ends before the opening parenthesis and drops the space in front of it. A
    // name without one stays whole, and one that begins with it becomes empty.
    EXPECT_EQ(UIDeviceHardware::simpleName("iPhone 4 (GSM Rev A)"), "iPhone 4");
    EXPECT_EQ(UIDeviceHardware::simpleName("iPad 2 (WiFi)"), "iPad 2");
    EXPECT_EQ(UIDeviceHardware::simpleName("iPhone 14"), "iPhone 14");
    EXPECT_EQ(UIDeviceHardware::simpleName("(odd)"), "");

    EXPECT_FALSE(UIDeviceHardware::platform().empty());
    EXPECT_EQ(UIDeviceHardware::platformString(), UIDeviceHardware::platform())
        << "a computer is not in the table";
}

TEST(VelmoringNavigationBar, ColourLayerIsMadeOnceAndCoversTheAreaAbove) {
    TestSupport::TestRuntime runtime;
    UIView container({0, 0, 320, 200});
    auto bar = std::make_shared<VelmoringNavigationBar>(CGRect{0, 20, 320, 44});
    container.addSubview(bar);
    ASSERT_TRUE(bar->colorLayer);
    // Kept to compare identity later: a new tint must recolour this very layer, not add a second
    // one.
    const auto layer = bar->colorLayer;
    EXPECT_EQ(layer->backgroundColor(), UIColorPL::navigationBackgroundColor());
    EXPECT_EQ(bar->tintColor(), UIColor::whiteColor());
    EXPECT_EQ(bar->titleLabel().textColor(), UIColor::whiteColor());

    bar->setBarTintColor(UIColor::redColor());
    EXPECT_EQ(bar->colorLayer, layer);
    EXPECT_EQ(layer->backgroundColor(), UIColor::redColor());
    const auto& sublayers = bar->layer().sublayers();
    EXPECT_EQ(std::count(sublayers.begin(), sublayers.end(), layer), 1);

    bar->layoutIfNeeded();
    // In the bar's own coordinates: the bar sits 20 points down in its container, so the layer
    // starts at -20 and is 20 + 44 = 64 points tall.
    EXPECT_EQ(layer->frame(), (CGRect{0, -20, 320, 64}));
    EXPECT_EQ(sublayers.front(), layer) << "under the title and buttons";
}

TEST(AAPLGridViewCell, ThumbnailShowsInTheImageViewUntilReuse) {
    TestSupport::TestRuntime runtime;
    AAPLGridViewCell cell("grid");
    auto imageView = std::make_shared<UIImageView>();
    cell.addSubview(imageView);
    cell.imageView = imageView;
    cell.dateLabel = std::make_shared<UILabel>();
    cell.durationLabel = std::make_shared<UILabel>();
    cell.dateLabel->setText("12 May");
    cell.durationLabel->setText("0:42");

    // Something is drawn so that the picture differs from the null image expected after reuse.
    const auto picture = UIGraphicsImageRenderer({8, 8}).image([](CGContext& c) { c.fill({0, 0, 8, 8}); });
    cell.setThumbnailImage(picture);
    EXPECT_EQ(imageView->image(), picture);

    cell.prepareForReuse();
    EXPECT_TRUE(imageView->image().isNull());
    EXPECT_EQ(cell.dateLabel->text(), "");
    EXPECT_EQ(cell.durationLabel->text(), "");

    // The superview and the local pointer both keep the image view alive, so both must let go
    // before the cell's weak pointer can expire.
    imageView->removeFromSuperview();
    imageView.reset();
    EXPECT_TRUE(cell.imageView.expired()) << "the cell does not own its image view";
    // With the image view gone, setting a thumbnail must still work and the cell must remember the
    // picture.
    cell.setThumbnailImage(picture);
    EXPECT_EQ(cell.thumbnailImage(), picture);
}
