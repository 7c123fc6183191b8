/*
 * Exercises a UITableView over an in-memory song list, with simulated touches and a manual clock.
 * The fixture registers the cell factory and gives the table one Songs object as both data source
 * and delegate, so the table's calls leave counts and lists for the tests to check. Layout must
 * run before cells are looked up, and the clock must advance before a fade or a swipe can be
 * judged.
 */
#include "UIKitTesting.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Lists/UITableView.h"
#include "UIKit/Views/UILabel.h"

using namespace UIKit;

namespace {

class Songs : public UITableViewDataSource, public UITableViewDelegate {
public:
    std::vector<std::vector<std::string>> sections{{"Intro", "Verse"}, {}};
    int cellsMade = 0;
    std::vector<NSIndexPath> selections;
    std::vector<std::string> deleted;

    Songs() {
        for (int i = 0; i < 30; ++i)
            sections[1].push_back("Take " + std::to_string(i));
    }
    int numberOfSections(UITableView&) override { return static_cast<int>(sections.size()); }
    int numberOfRows(UITableView&, int section) override {
        return static_cast<int>(sections[section].size());
    }
    std::shared_ptr<UITableViewCell> cellForRow(UITableView& table, NSIndexPath p) override {
        auto cell = table.dequeueReusableCell("song", p);
        // A reused cell still holds the text of the row it showed before, so the title is set on
        // every call, not just for a new cell.
        cell->textLabel().setText(sections[p.section][p.row]);
        return cell;
    }
    void didSelectRow(UITableView&, NSIndexPath p) override { selections.push_back(p); }
    std::optional<UISwipeActionsConfiguration> trailingSwipeActions(UITableView& table,
                                                                    NSIndexPath p) override {
        auto remove = std::make_shared<UIContextualAction>(
            UIContextualActionStyle::destructive, "Delete",
            [this, &table, p](UIContextualAction&, UIView&, std::function<void(bool)> done) {
                // The title is copied before the erase, after which p names the next song. The
                // reload comes last, when the data has its final shape.
                deleted.push_back(sections[p.section][p.row]);
                sections[p.section].erase(sections[p.section].begin() + p.row);
                done(true);
                table.reloadData();
            });
        return UISwipeActionsConfiguration{{remove}};
    }
};

class TableTest : public UIKitTest {
protected:
    TableTest() : table(std::make_shared<UITableView>(CGRect{0, 0, 400, 300})) {
        // The table calls this factory when it has no used cell to hand out, so cellsMade counts
        // new cells, not rows shown.
        table->registerCell("song", [this](const std::string& id) {
            ++songs.cellsMade;
            return std::make_shared<UITableViewCell>(id);
        });
        table->dataSource = &songs;
        table->tableDelegate = &songs;
        root->addSubview(table);
        window->layoutIfNeeded();
    }
    CGPoint centreOf(NSIndexPath p) {
        return table->convertPointToView(table->rectForRow(p).center(), window.get());
    }
    Songs songs;
    std::shared_ptr<UITableView> table;
};

TEST_F(TableTest, OnlyVisibleRowsGetCellsAndCellsAreReused) {
    EXPECT_EQ(table->numberOfRows(1), 30);
    // 2 + 30 rows of 44 points; 300 / 44 is about 6.8, so seven rows show at offset 0, the last
    // one cut off.
    EXPECT_EQ(table->contentSize().height, 32 * 44);
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 7u);
    ASSERT_TRUE(table->cellForRow({1, 0}));
    EXPECT_EQ(table->cellForRow({1, 0})->textLabel().text(), "Take 0");
    const int made = songs.cellsMade;
    for (CGFloat y : {300.0, 600.0, 900.0}) {
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
    }
    // At offset 900 the view spans 20.45 to 27.27 row heights, which touches eight rows where the
    // start touched seven, so one extra cell is enough. Row {1, 20} has 22 rows above it and is
    // among the eight.
    EXPECT_LE(songs.cellsMade, made + 1);
    ASSERT_TRUE(table->cellForRow({1, 20}));
    EXPECT_EQ(table->cellForRow({1, 20})->textLabel().text(), "Take 20");
    EXPECT_FALSE(table->cellForRow({0, 0}));
}

TEST_F(TableTest, TapSelectsAndAnimatedDeselectionFades) {
    window->tap(centreOf({0, 1}));
    EXPECT_EQ(songs.selections, (std::vector<NSIndexPath>{NSIndexPath{0, 1}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 1}));
    auto* cell = table->cellForRow({0, 1});
    ASSERT_TRUE(cell && cell->isSelected());
    table->deselectRow({0, 1}, true);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    // The selection is cleared at once while the highlight fades with the clock: partly visible
    // after 0.15 s, gone after 0.45 s in all.
    TestSupport::advance(0.15);
    const double halfway = cell->selectedBackgroundView().layer().presented<double>("opacity");
    EXPECT_GT(halfway, 0.05);
    EXPECT_LT(halfway, 0.95);
    TestSupport::advance(0.3);
    EXPECT_NEAR(cell->selectedBackgroundView().layer().presented<double>("opacity"), 0, 1e-6);
}

TEST_F(TableTest, SwipeLeftRevealsTheTrailingActionAndItsHandlerRuns) {
    const CGPoint row = centreOf({1, 2});
    // The row's centre is (200, 198), so the finger travels from x 320 to x 140.
    drag({row.x + 120, row.y}, {row.x - 60, row.y}, 0.2);
    TestSupport::advance(0.5);
    ASSERT_EQ(table->swipedRow(), (NSIndexPath{1, 2}));
    ASSERT_EQ(table->swipeActionButtons().size(), 1u);
    auto& button = *table->swipeActionButtons()[0];
    EXPECT_EQ(button.currentTitle(), "Delete");
    window->tap(button.convertPointToView(button.bounds().center(), window.get()));
    EXPECT_EQ(songs.deleted, std::vector<std::string>{"Take 2"});
    EXPECT_FALSE(table->swipedRow());
    window->layoutIfNeeded();
    EXPECT_EQ(table->numberOfRows(1), 29);
    EXPECT_EQ(table->cellForRow({1, 2})->textLabel().text(), "Take 3");
}

} // namespace
