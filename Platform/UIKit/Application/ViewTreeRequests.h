#pragma once

#include <functional>

namespace UIKit {

class UIWindow;

// Lets a tool outside the process (a walk under a virtual display) ask for the list of a window's
// views (describeViewTree), when the environment variable `variable` names a file for it; does
// nothing and answers false when it names none (or names a relative path while the working folder
// is gone, which it says in one line). A request is a file of that name with ".request"
// appended, in the same folder: the process takes it away and writes the list of the views of the
// window `window` gives (none when it gives none) to the named file, under a temporary name first,
// so the file is there only once whole. A request made before this call is answered once the main
// run loop runs. Main thread.
bool answerViewTreeRequests(const char* variable, std::function<UIWindow*()> window);

} // namespace UIKit
