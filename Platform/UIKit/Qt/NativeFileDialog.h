#pragma once

#include "UIKit/Pickers/FileDialogs.h"

namespace UIKit::FileDialogs {
// The desktop's dialog itself (Qt backend).
void show(const FileDialogRequest& request, std::function<void(FileDialogAnswer)> completion);
} // namespace UIKit::FileDialogs
