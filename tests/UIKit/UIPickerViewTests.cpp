/*
 * Checks a two-wheel UIPickerView through selection in code, drags, taps and its drawn pixels. The
 * fixture's Notes object supplies the rows and records each reported choice, so a test can tell
 * the selected row, which changes at once, from the wheel's position and the report, which follow
 * as the clock advances. After the data changes, the picker has to be reloaded before its
 * selection is read again.
 */
#include "UIKitTesting.h"
#include "support/ScreenshotFolder.h"

#include "UIKit/Controls/UIPickerView.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Drawing/UIImage.h"

using namespace UIKit;

namespace {

// Two wheels: notes (twelve rows) and octaves (four rows).
class Notes : public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    // Indexed by component first and row second, the reverse of the argument order in the delegate
    // calls and in chosen.
    std::vector<std::vector<std::string>> wheels{
        {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"}, {"1", "2", "3", "4"}};
    std::vector<std::pair<int, int>> chosen; // (row, component)

    int numberOfComponents(UIPickerView&) override { return static_cast<int>(wheels.size()); }
    int numberOfRows(UIPickerView&, int component) override {
        return static_cast<int>(wheels[component].size());
    }
    std::string titleForRow(UIPickerView&, int row, int component) override { return wheels[component][row]; }
    void didSelectRow(UIPickerView&, int row, int component) override { chosen.emplace_back(row, component); }
};

class PickerViewTest : public UIKitTest {
protected:
    PickerViewTest() : picker(std::make_shared<UIPickerView>(CGRect{0, 40, 400, 216})) {
        picker->dataSource = &notes;
        picker->delegate = &notes;
        picker->reloadAllComponents();
        root->addSubview(picker);
        window->layoutIfNeeded();
    }
    // Centre of `row` of `component` in window coordinates.
    CGPoint at(int row, int component) {
        // The rectangle follows the wheel as it turns, so a test asks for the point again after
        // each move instead of keeping an old one.
        return picker->convertPointToView(picker->rectForRow(row, component).center(), window.get());
    }
    using Choices = std::vector<std::pair<int, int>>;

    Notes notes;
    std::shared_ptr<UIPickerView> picker;
};

TEST_F(PickerViewTest, SelectionInCodeIsClampedAndNotReported) {
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->numberOfRows(0), 12);
    EXPECT_EQ(picker->selectedRow(1), 0);
    picker->selectRow(7, 0, false);
    // Row 9 is past the end of the four octaves, so the selection becomes row 3. It counts at
    // once, although the animated wheel needs the clock to get there.
    picker->selectRow(9, 1, true);
    EXPECT_EQ(picker->selectedRow(0), 7);
    EXPECT_EQ(picker->position(0), 7);
    EXPECT_EQ(picker->selectedRow(1), 3);
    TestSupport::advance(1);
    EXPECT_EQ(picker->position(1), 3);
    EXPECT_TRUE(notes.chosen.empty());

    notes.wheels[0].resize(5);
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRow(0), 4) << "a selection past the end moves to the last row";
    notes.wheels[0].clear();
    picker->reloadAllComponents();
    // An emptied wheel has no row to fall back on, and -1 stands for no selection.
    EXPECT_EQ(picker->selectedRow(0), -1);
}

TEST_F(PickerViewTest, ADragTurnsOneWheelAndItComesToRestOnARow) {
    picker->selectRow(2, 0, false);
    // Two and a bit rows upwards, slowly: the wheel rests on row 4 and reports it once, after settling.
    const CGPoint start = at(2, 0);
    // The wheel turns from row 2 to about 4.2, and the nearest row is 4.
    drag(start, {start.x, start.y - picker->rowHeight * 2.2}, 1.0, 20);
    TestSupport::advance(0.5);
    EXPECT_EQ(notes.chosen, (Choices{{4, 0}}));
    EXPECT_EQ(picker->selectedRow(0), 4);
    EXPECT_EQ(picker->position(0), 4);
    EXPECT_EQ(picker->selectedRow(1), 0) << "the other wheel stays";

    // Far past the end: it stops on the last row.
    drag(at(4, 0), {start.x, start.y - picker->rowHeight * 30}, 0.3, 10);
    TestSupport::advance(0.5);
    EXPECT_EQ(picker->selectedRow(0), 11);
    // A drag that ends where it began chooses nothing new.
    drag(at(11, 0), {start.x, at(11, 0).y + 12}, 0.5, 10);
    // The clock does not move between the two drags, so the wheel has no time to come to rest and
    // report in between.
    drag({start.x, at(11, 0).y + 12}, at(11, 0), 0.5, 10);
    TestSupport::advance(0.5);
    EXPECT_EQ(notes.chosen, (Choices{{4, 0}, {11, 0}}));
}

TEST_F(PickerViewTest, ATapTurnsTheTappedRowIntoTheBand) {
    window->tap(at(2, 1));
    EXPECT_EQ(picker->selectedRow(1), 2);
    EXPECT_TRUE(notes.chosen.empty()) << "reported once the wheel is at rest";
    // Halfway through the settling time the wheel must be between rows 0 and 2, neither still at
    // the start nor already there.
    TestSupport::advance(UIPickerView::settleDuration / 2);
    EXPECT_GT(picker->position(1), 0.5);
    EXPECT_LT(picker->position(1), 2);
    TestSupport::advance(UIPickerView::settleDuration);
    EXPECT_EQ(notes.chosen, (Choices{{2, 1}}));
    window->tap(at(2, 1)); // the row already in the band
    TestSupport::advance(1);
    EXPECT_EQ(notes.chosen.size(), 1u);
}

TEST_F(PickerViewTest, TheSelectedRowIsDrawnInTheBandAndFarRowsFade) {
    picker->textColor = UIColor::blackColor();
    picker->setBackgroundColor(UIColor::whiteColor());
    picker->selectRow(5, 0, false);
    const UIImage image = renderViewToImage(*picker, 1);
    // Finds the lowest red value in an area, which for black text on white is the strongest part
    // of the title. Points serve directly as pixel coordinates because the picker is rendered at
    // scale 1; an empty area would give 1.
    const auto darkest = [&](const CGRect& area) {
        double least = 1;
        for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y)
            for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x)
                least = std::min(least, image.pixelColor(x, y).red());
        return least;
    };
    const CGRect band = picker->rectForRow(5, 0);
    // Column 12 lies near the left edge, away from the centred titles, so it shows the background
    // alone.
    EXPECT_LT(image.pixelColor(12, static_cast<int>(band.midY())).red(), 0.97) << "the band is tinted";
    EXPECT_GT(image.pixelColor(12, static_cast<int>(band.minY()) - 4).red(), 0.99) << "outside it is not";
    EXPECT_LT(darkest(band), 0.3) << "the selected title in full colour";
    const double near = darkest(picker->rectForRow(4, 0));
    // Rows 4 and 3 lie one and two places from the band, and their darkest pixels must get lighter
    // in that order.
    const double far = darkest(picker->rectForRow(3, 0));
    EXPECT_GT(near, darkest(band));
    EXPECT_GT(far, near);
    EXPECT_TRUE(renderToPNG(*picker, TestSupport::screenshotFolder() / "picker-view.png", 2));
}

} // namespace
