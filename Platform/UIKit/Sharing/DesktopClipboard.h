#pragma once

#include <string>
#include <vector>

namespace UIKit::DesktopClipboard {
// The desktop's own clipboard (what other programs paste), as text.
void setText(const std::string& text);
std::string text();
// Files on the clipboard as other programs paste them: their file URLs (text/uri-list, and the
// list file managers read).
void setFiles(const std::vector<std::string>& paths);
// The local files the clipboard offers as URLs, at most `maximumCount`; none when it offers none.
std::vector<std::string> files(std::size_t maximumCount = 64);
} // namespace UIKit::DesktopClipboard
