#include "UIKit/Sharing/UIPasteboard.h"

#include "Foundation/AppFolders.h"

#include "Desktop/PasteboardFile.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"

namespace UIKit {

namespace {

// The largest pasteboard read: a long recording handed to another application fits.
constexpr std::size_t maximumPasteboardSize = std::size_t{2} << 30;

// The pasteboard's contents; empty when there is no file, and empty with a log line when the file
// cannot be read or is damaged.
Desktop::PasteboardContents readContents(const std::filesystem::path& file, const std::string& name) {
    std::error_code code;
    if (!std::filesystem::exists(file, code))
        return {};
    Foundation::Error error;
    const auto bytes = Foundation::FileManager::defaultManager().contentsAtPath(file.string(), &error,
                                                                                maximumPasteboardSize);
    if (!bytes) {
        Foundation::NSLog("The pasteboard " + name + " cannot be read: " + error.localizedDescription);
        return {};
    }
    auto contents = Desktop::decodePasteboard(*bytes);
    if (!contents) {
        Foundation::NSLog("The pasteboard " + name + " is damaged and reads as empty");
        return {};
    }
    return std::move(*contents);
}

} // namespace

UIPasteboard& UIPasteboard::general() {
    static UIPasteboard board("general");
    return board;
}

UIPasteboard::UIPasteboard(std::string name) : name_(std::move(name)) {}

std::optional<std::filesystem::path> UIPasteboard::file() const {
    auto folder = Foundation::openAppFolder(Foundation::AppFolder::pasteboard);
    if (!folder)
        return std::nullopt;
    return *folder / name_;
}

bool UIPasteboard::setItems(const std::vector<Item>& items) {
    if (!Desktop::fitsPasteboard(items)) {
        Foundation::NSLog("Could not write the pasteboard: it holds at most " +
                          std::to_string(Desktop::maximumPasteboardItems) + " items and " +
                          std::to_string(Desktop::maximumPasteboardTypes) + " types in all");
        return false;
    }
    auto path = file();
    if (!path)
        return false;
    const Desktop::PasteboardContents contents{readContents(*path, name_).changeCount + 1, items};
    Foundation::Error error;
    if (!Foundation::FileManager::defaultManager().writeAtomically(
            path->string(), Desktop::encodePasteboard(contents), &error, 0600)) {
        Foundation::NSLog("Could not write the pasteboard: " + error.localizedDescription);
        return false;
    }
    return true;
}

std::vector<UIPasteboard::Item> UIPasteboard::items() const {
    auto path = file();
    return path ? readContents(*path, name_).items : std::vector<Item>{};
}

std::uint64_t UIPasteboard::changeCount() const {
    auto path = file();
    return path ? readContents(*path, name_).changeCount : 0;
}

std::vector<Foundation::Data> UIPasteboard::dataForPasteboardType(const std::string& type) const {
    std::vector<Foundation::Data> out;
    for (auto& item : items())
        if (auto found = item.find(type); found != item.end())
            out.push_back(std::move(found->second));
    return out;
}

bool UIPasteboard::containsPasteboardType(const std::string& type) const {
    for (const auto& item : items())
        if (item.count(type))
            return true;
    return false;
}

std::optional<std::string> UIPasteboard::string() const {
    auto data = dataForPasteboardType(stringType);
    if (data.empty())
        return std::nullopt;
    return std::string(data.front().begin(), data.front().end());
}

bool UIPasteboard::setString(const std::string& text) {
    return setItems({{{stringType, Foundation::dataFromString(text)}}});
}

} // namespace UIKit
