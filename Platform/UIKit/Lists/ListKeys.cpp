/*
 * Lets the arrow and Return keys work a one-section table. The commands move the table's own
 * selection, and Return hands the selected row to the table's delegate. No other state is kept,
 * and the row count is asked of the data source afresh at each press.
 */
#include "UIKit/Lists/ListKeys.h"

#include "UIKit/Lists/UITableView.h"

#include <algorithm>
#include <functional>

namespace UIKit::ListKeys {

namespace {

int rowCount(UITableView& table) {
    return table.dataSource ? table.dataSource->numberOfRows(table, 0) : 0;
}

} // namespace

void moveHighlight(UITableView& table, int step) {
    const int count = rowCount(table);
    if (count == 0)
        return;
    const auto row = table.indexPathForSelectedRow();
    // Clamped rather than wrapped: with 5 rows, Down on row 4 stays at 4, and a row 9 left over
    // from longer data becomes 4.
    const int next = row ? std::clamp(row->row + step, 0, count - 1) : (step > 0 ? 0 : count - 1);
    table.selectRow({0, next}, false);
    table.scrollToRow({0, next}, false);
}

bool chooseHighlighted(UITableView& table) {
    const auto row = table.indexPathForSelectedRow();
    // The selected index is checked against the current count in case the data has shrunk since it
    // was set.
    if (!row || row->row < 0 || row->row >= rowCount(table) || !table.tableDelegate)
        return false;
    table.tableDelegate->didSelectRow(table, *row);
    return true;
}

std::vector<UIKeyCommand> commands(const std::shared_ptr<UITableView>& table, const Titles& titles) {
    // Held weakly, so that the commands do not keep the table alive.
    const std::weak_ptr<UITableView> weak = table;
    const auto command = [weak](const char* key, const std::string& title,
                                std::function<void(UITableView&)> action) {
        return UIKeyCommand{key, UIKeyModifierNone,
                            [weak, action] {
                                if (auto list = weak.lock())
                                    action(*list);
                            },
                            title};
    };
    return {
        command(UIKeyInput::downArrow, titles.next, [](UITableView& list) { moveHighlight(list, 1); }),
        command(UIKeyInput::upArrow, titles.previous, [](UITableView& list) { moveHighlight(list, -1); }),
        command(UIKeyInput::returnKey, titles.choose, [](UITableView& list) { chooseHighlighted(list); })};
}

} // namespace UIKit::ListKeys
