#pragma once

#include <filesystem>
#include <string>

namespace TestSupport {

// A fresh folder per test, removed afterwards. With `redirectHome`, the XDG base directories, HOME
// and XDG_RUNTIME_DIR point inside it for the test's lifetime, so the application's folders and
// settings are private to the test; the standard user defaults follow the redirection both ways.
class ScratchFolder {
public:
    explicit ScratchFolder(bool redirectHome = true);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
    bool redirected_;
    struct Saved;
    Saved* saved_ = nullptr;
};

} // namespace TestSupport
