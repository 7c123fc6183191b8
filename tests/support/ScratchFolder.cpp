#include "support/ScratchFolder.h"

#include "Foundation/UserDefaults.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace TestSupport {

namespace fs = std::filesystem;

namespace {
const char* const redirectedVariables[] = {"HOME",
                                           "XDG_CONFIG_HOME",
                                           "XDG_CACHE_HOME",
                                           "XDG_DATA_HOME",
                                           "XDG_RUNTIME_DIR",
                                           "XDG_DOCUMENTS_DIR",
                                           "XDG_PICTURES_DIR",
                                           "XDG_VIDEOS_DIR",
                                           "XDG_MUSIC_DIR"};
}

struct ScratchFolder::Saved {
    std::map<std::string, std::optional<std::string>> values;
};

ScratchFolder::ScratchFolder(bool redirectHome) : redirected_(redirectHome) {
    std::string pattern = (fs::temp_directory_path() / "velmora-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a scratch folder");
    }
    path_ = pattern;
    if (!redirected_) {
        return;
    }
    saved_ = new Saved;
    for (const char* name : redirectedVariables) {
        const char* value = std::getenv(name);
        saved_->values[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    const fs::path home = path_ / "home";
    const std::map<std::string, fs::path> values = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home / ".config"},
        {"XDG_CACHE_HOME", home / ".cache"},
        {"XDG_DATA_HOME", home / ".local/share"},
        {"XDG_RUNTIME_DIR", path_ / "runtime"},
        {"XDG_DOCUMENTS_DIR", home / "Documents"},
        {"XDG_PICTURES_DIR", home / "Pictures"},
        {"XDG_VIDEOS_DIR", home / "Videos"},
        {"XDG_MUSIC_DIR", home / "Music"},
    };
    for (const auto& [name, value] : values) {
        fs::create_directories(value);
        setenv(name.c_str(), value.c_str(), 1);
    }
    fs::permissions(path_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    Foundation::UserDefaults::resetStandardUserDefaults();
}

ScratchFolder::~ScratchFolder() {
    if (saved_) {
        for (const auto& [name, value] : saved_->values) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        delete saved_;
        Foundation::UserDefaults::resetStandardUserDefaults();
    }
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

} // namespace TestSupport
