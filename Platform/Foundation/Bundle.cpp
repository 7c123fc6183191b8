/*
 * Finds resource files, translated strings and Info values under a root taken from the environment
 * or from the executable's place. Strings and Info values go through a cache of parsed files in
 * each bundle, guarded by its mutex and never emptied, so changes to a file already read are not
 * seen. Path lookups ask the file system each time.
 */
#include "Foundation/Bundle.h"

#include "Foundation/RuntimeSettings.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace Foundation {

namespace fs = std::filesystem;

namespace {

// Preferred languages, most preferred first: "de_DE.UTF-8" gives "de_DE" then "de".
std::vector<std::string> preferredLanguages() {
    // LANGUAGE=fr:de_AT with LANG=en_US.UTF-8 gives fr, de_AT, de, en_US, en. Duplicates are kept;
    // they only cost a repeated lookup.
    std::vector<std::string> names;
    auto addLocale = [&names](std::string locale) {
        locale = locale.substr(0, locale.find_first_of(".@"));
        if (locale.empty() || locale == "C" || locale == "POSIX") {
            return;
        }
        names.push_back(locale);
        if (const auto underscore = locale.find('_'); underscore != std::string::npos) {
            names.push_back(locale.substr(0, underscore));
        }
    };
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string remaining = list;
        // Without a further colon the part runs to the end and `start` becomes size + 1, which
        // ends the loop. Empty parts are dropped by addLocale.
        for (size_t start = 0; start <= remaining.size();) {
            const size_t colon = std::min(remaining.find(':', start), remaining.size());
            addLocale(remaining.substr(start, colon - start));
            start = colon + 1;
        }
    }
    // The first variable with a value decides, even when it adds nothing: LC_ALL=C hides
    // LANG=de_DE.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value && *value) {
            addLocale(value);
            break;
        }
    }
    return names;
}

} // namespace

struct Bundle::Caches {
    std::mutex mutex;
    std::map<fs::path, JSON> tables; // a file that is missing or unreadable is an empty object
    std::optional<JSON> info;

    // The caller must hold `mutex`, as this may insert. The reference stays valid afterwards,
    // because map entries do not move and none is erased. Missing files are remembered too, so
    // languages without a table are looked for on disk once.
    const JSON& table(const fs::path& file) {
        auto found = tables.find(file);
        if (found == tables.end()) {
            std::error_code code;
            std::optional<JSON> json;
            if (fs::is_regular_file(file, code)) {
                json = JSONSerialization::readFile(file.string());
            }
            found = tables.emplace(file, json && json->is_object() ? *json : JSON::object()).first;
        }
        return found->second;
    }
};

// Two steps up from the executable: /opt/app/bin/x looks in /opt/app/share. The working folder
// stands in when the link cannot be read.
fs::path Bundle::resourcesRoot() {
    if (const char* configured = std::getenv("VELMORA_RESOURCES_DIR"); configured && *configured) {
        return configured;
    }
    std::error_code code;
    const fs::path executable = fs::read_symlink("/proc/self/exe", code);
    if (code) {
        return fs::current_path(code) / "share" / "velmora-pro";
    }
    return executable.parent_path().parent_path() / "share" / "velmora-pro";
}

// The root is settled at the first call; changing the environment later does not move this bundle.
Bundle& Bundle::main() {
    static Bundle bundle(resourcesRoot());
    return bundle;
}

// The map owns each bundle through a pointer and drops none, so the returned reference stays good
// while others are added.
Bundle& Bundle::named(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Bundle>> bundles;
    std::lock_guard lock(mutex);
    auto& bundle = bundles[name];
    if (!bundle) {
        bundle = std::make_unique<Bundle>(resourcesRoot() / name);
    }
    return *bundle;
}

Bundle::Bundle(fs::path resourcePath)
    : resourcePath_(std::move(resourcePath)), caches_(std::make_unique<Caches>()) {}

// Defined after Caches because destroying a unique_ptr needs the complete type.
Bundle::~Bundle() = default;

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type,
                                                   const std::string& subdirectory) const {
    // `name` has to be a single path component; a folder goes into `subdirectory`.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        return std::nullopt;
    }
    const std::string fileName = type.empty() ? name : name + "." + type;
    const fs::path file = (subdirectory.empty() ? resourcePath_ : resourcePath_ / subdirectory) / fileName;
    std::error_code code;
    if (!fs::exists(file, code)) {
        return std::nullopt;
    }
    return file.string();
}

std::optional<URL> Bundle::urlForResource(const std::string& name, const std::string& extension,
                                          const std::string& subdirectory) const {
    const auto path = pathForResource(name, extension, subdirectory);
    if (!path) {
        return std::nullopt;
    }
    std::error_code code;
    return URL::fileURL(*path, fs::is_directory(*path, code));
}

// The search goes on key by key: one missing from de_DE is looked up in de, then in the table at
// the bundle's root. An entry that is not a string is passed over like a missing one.
std::string Bundle::localizedString(const std::string& key, const std::string& value,
                                    const std::string& table) const {
    const std::string fileName = (table.empty() ? std::string("Localizable") : table) + ".json";
    std::vector<fs::path> files;
    for (const auto& language : preferredLanguages()) {
        files.push_back(resourcePath_ / (language + ".lproj") / fileName);
    }
    files.push_back(resourcePath_ / fileName);
    // Held over the whole search, since each call of table may add to the map.
    std::lock_guard lock(caches_->mutex);
    for (const auto& file : files) {
        const JSON& strings = caches_->table(file);
        if (const auto found = strings.find(key); found != strings.end() && found->is_string()) {
            return found->get<std::string>();
        }
    }
    return value.empty() ? key : value;
}

// Returns a copy made under the lock, so callers can read it without holding the mutex.
JSON Bundle::infoDictionary() const {
    std::lock_guard lock(caches_->mutex);
    if (!caches_->info) {
        caches_->info = caches_->table(resourcePath_ / "Info.json");
    }
    return *caches_->info;
}

std::optional<JSON> Bundle::objectForInfoDictionaryKey(const std::string& key) const {
    // For these keys Info.json is not consulted, even when the setting is missing or empty.
    if (RuntimeSettings::isRuntimeSetting(key)) {
        auto secret = RuntimeSettings::value(key);
        if (!secret || secret->empty()) {
            return std::nullopt;
        }
        return JSON(*secret);
    }
    // Kept in a local because infoDictionary returns a new copy each time, and find and end must
    // refer to the same object.
    const JSON info = infoDictionary();
    const auto found = info.find(key);
    if (found == info.end()) {
        return std::nullopt;
    }
    return *found;
}

std::string NSLocalizedString(const std::string& key, const std::string& /*comment*/) {
    return Bundle::main().localizedString(key);
}

} // namespace Foundation
