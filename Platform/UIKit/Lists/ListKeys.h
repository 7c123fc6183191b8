#pragma once

#include "UIKit/Events/UIKeyCommand.h"

#include <memory>
#include <string>
#include <vector>

namespace UIKit {

class UITableView;

// What the keys do in a list of one section, as on any desktop: Down and Up move the highlighted
// row (the first press highlights the first row going down, the last going up) and keep it in
// view; Return chooses the highlighted row as a click on it does.
namespace ListKeys {

void moveHighlight(UITableView& table, int step);
// Tells the table's delegate that the highlighted row was chosen; false when no row is highlighted.
bool chooseHighlighted(UITableView& table);

// The names the three keys carry in the screen's list of keys.
struct Titles {
    std::string next, previous, choose;
};
// Down, Up and Return for `table`, doing nothing once it is gone.
std::vector<UIKeyCommand> commands(const std::shared_ptr<UITableView>& table, const Titles& titles);

} // namespace ListKeys
} // namespace UIKit
