/*
 * Tests a horizontal collection view that snaps to its items, using ten cards in a 400 by 300
 * view. The fixture makes one object both data source and delegate, and lays the window out so
 * that cells exist before a test looks for them. Drags then move the content, and the recorded
 * snaps and offsets show where it came to rest.
 */
#include "UIKitTesting.h"

#include "UIKit/Lists/UICollectionView.h"

using namespace UIKit;

namespace {

class Cards : public UICollectionViewDataSource, public UICollectionViewDelegate {
public:
    int numberOfItems(UICollectionView&, int) override { return 10; }
    std::shared_ptr<UICollectionViewCell> cellForItem(UICollectionView& view, NSIndexPath p) override {
        auto cell = view.dequeueReusableCell("card", p);
        cell->tag = p.row;
        return cell;
    }
    void didSnapToItem(UICollectionView&, NSIndexPath p) override { snapped.push_back(p.row); }
    void didSelectItem(UICollectionView&, NSIndexPath p) override { selected.push_back(p.row); }
    std::vector<int> snapped, selected;
};

class CollectionTest : public UIKitTest {
protected:
    CollectionTest() {
        UICollectionViewFlowLayout layout;
        layout.itemSize = {150, 200};
        layout.minimumLineSpacing = 20;
        layout.sectionInset = {0, 30, 0, 30};
        carousel = std::make_shared<UICollectionView>(CGRect{0, 0, 400, 300}, layout);
        carousel->dataSource = &cards;
        carousel->collectionDelegate = &cards;
        carousel->snapsToItems = true;
        root->addSubview(carousel);
        window->layoutIfNeeded();
    }
    Cards cards;
    std::shared_ptr<UICollectionView> carousel;
};

TEST_F(CollectionTest, HorizontalFlowPlacesItemsInOneCentredRow) {
    // Ten items, nine gaps and both insets: 30 + 1500 + 180 + 30 = 1740.
    EXPECT_EQ(carousel->contentSize().width, 30 + 10 * 150 + 9 * 20 + 30);
    auto* third = carousel->cellForItem({0, 2});
    ASSERT_TRUE(third);
    // Items repeat every 150 + 20 = 170 points, so the third starts at 370, just inside the
    // 400-wide view. Its top is (300 - 200) / 2 = 50.
    EXPECT_EQ(third->frame(), (CGRect{30 + 2 * 170, 50, 150, 200}));
    std::vector<int> visible;
    for (auto p : carousel->indexPathsForVisibleItems())
        visible.push_back(p.row);
    EXPECT_EQ(visible, (std::vector<int>{0, 1, 2}));
    window->tap({30 + 170 + 75, 150});
    EXPECT_EQ(cards.selected, std::vector<int>{1});
}

TEST_F(CollectionTest, SlowDragSnapsToTheNearestItemAndFlickMovesOnByOne) {
    // A slow drag of 190 points ends nearest item 1 (its edge at 170).
    drag({300, 150}, {110, 150}, 2.0, 40);
    TestSupport::advance(2);
    // An offset of 190 is 20 from item 1's stop at 170 and 150 from item 2's at 340.
    EXPECT_NEAR(carousel->contentOffset().x, 170, 0.5);
    EXPECT_EQ(cards.snapped.back(), 1);
    // A short quick flick still moves on to the next item.
    drag({300, 150}, {270, 150}, 0.05, 5);
    TestSupport::advance(2);
    // The flick covers only 30 points, and the nearest stop would still be 170; its speed carries
    // it on to 340.
    EXPECT_NEAR(carousel->contentOffset().x, 340, 0.5);
    window->layoutIfNeeded();
    std::vector<int> visible;
    for (auto p : carousel->indexPathsForVisibleItems())
        visible.push_back(p.row);
    // Item 1 spans 200 to 350, so 10 points of it still show at offset 340.
    EXPECT_EQ(visible.front(), 1);
}

} // namespace
