#pragma once

#include <string>

namespace UIKit {

class UIWindow;

// The views of a window as a list for tools that look at a running screen from outside (walks
// under a virtual display): one JSON object per line, the window first and every view after the
// view it is in, each with
//   "depth"      how many views it is inside (the window 0),
//   "class"      its class, without namespaces ("UIButton"),
//   "frame"      its frame in window points, [x, y, width, height] (the bounding box when turned),
//   "title"      its text, where it has one: a button's current title, a label's or a text field's text,
//   "toolTip"    what it is or does, where it says so,
//   "enabled"    for a control, whether it takes input,
//   "on"         for a switch, whether it is on,
//   "focused"    true for the view that takes the keys typed, and only there,
//   "hidden"     whether it, or a view it is inside, is hidden or wholly transparent,
//   "reachable"  whether a touch at its centre goes to it, into it or to a view it is inside: false
//                for a view covered by another screen or lying outside the window.
// Lays the window out first, as a touch does.
std::string describeViewTree(UIWindow& window);

} // namespace UIKit
