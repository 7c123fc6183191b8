#include "Foundation/UserDefaults.h"

#include "Foundation/AppFolders.h"
#include "Foundation/Base64.h"
#include "Foundation/FileManager.h"
#include "Foundation/JSON.h"
#include "Foundation/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace Foundation {

namespace fs = std::filesystem;

namespace {

// On disk, booleans, integers, doubles and texts are plain JSON values; the other kinds are
// tagged objects: {"date": seconds since 1970}, {"data": "<base64>"}, {"double": "nan"|"inf"|"-inf"}.

JSON encode(const DefaultsValue& value) {
    return std::visit(
        [](const auto& item) -> JSON {
            using T = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<T, Date>) {
                return JSON{{"date", item.timeIntervalSince1970()}};
            } else if constexpr (std::is_same_v<T, Data>) {
                return JSON{{"data", base64Encode(item)}};
            } else if constexpr (std::is_same_v<T, double>) {
                if (std::isfinite(item)) {
                    return item;
                }
                return JSON{{"double", std::isnan(item) ? "nan" : (item > 0 ? "inf" : "-inf")}};
            } else {
                return item;
            }
        },
        value);
}

std::optional<DefaultsValue> decode(const JSON& json) {
    if (json.is_boolean()) {
        return json.get<bool>();
    }
    if (json.is_number_integer()) {
        if (json.is_number_unsigned() && json.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        return json.get<std::int64_t>();
    }
    if (json.is_number_float()) {
        return json.get<double>();
    }
    if (json.is_string()) {
        return json.get<std::string>();
    }
    if (!json.is_object() || json.size() != 1) {
        return std::nullopt;
    }
    const std::string& tag = json.begin().key();
    const JSON& content = json.begin().value();
    if (tag == "date" && content.is_number()) {
        return Date::dateWithTimeIntervalSince1970(content.get<double>());
    }
    if (tag == "data" && content.is_string()) {
        if (auto data = base64Decode(content.get<std::string>())) {
            return *data;
        }
    }
    if (tag == "double" && content.is_string()) {
        const std::string text = content.get<std::string>();
        if (text == "nan") {
            return std::nan("");
        }
        if (text == "inf" || text == "-inf") {
            return text == "inf" ? HUGE_VAL : -HUGE_VAL;
        }
    }
    return std::nullopt;
}

// Set-aside copies of a store are "<store>.corrupt", then "<store>.corrupt-2", "-3" ...: the
// number of each one, 1 for the first, 0 for a name that is none of them.
unsigned long setAsideNumber(const fs::path& store, const std::string& name) {
    const std::string first = store.filename().string() + ".corrupt";
    if (name == first)
        return 1;
    if (name.size() <= first.size() + 1 || name.compare(0, first.size(), first) != 0 ||
        name[first.size()] != '-')
        return 0;
    const std::string digits = name.substr(first.size() + 1);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoul(digits);
}

std::vector<std::pair<unsigned long, fs::path>> setAsideCopies(const fs::path& store) {
    std::vector<std::pair<unsigned long, fs::path>> copies;
    std::error_code code;
    for (fs::directory_iterator entry(store.parent_path(), code), end; !code && entry != end;
         entry.increment(code)) {
        if (const auto number = setAsideNumber(store, entry->path().filename().string()))
            copies.emplace_back(number, entry->path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

// The name the next unreadable store is set aside under: one past the newest copy, so an earlier
// copy (the user's settings as they were) is never overwritten.
fs::path setAsideName(const fs::path& store) {
    const auto copies = setAsideCopies(store);
    const unsigned long next = copies.empty() ? 1 : copies.back().first + 1;
    const std::string first = store.string() + ".corrupt";
    return next == 1 ? fs::path(first) : fs::path(first + "-" + std::to_string(next));
}

// Keeps the newest few set-aside copies.
void removeOldestSetAsideCopies(const fs::path& store) {
    constexpr size_t kept = 5;
    const auto copies = setAsideCopies(store);
    for (size_t i = 0; i + kept < copies.size(); ++i) {
        std::error_code ignored;
        fs::remove(copies[i].second, ignored);
        NSLog("UserDefaults > Oldest set-aside store removed: " + copies[i].second.string());
    }
}

fs::path standardStoreFile() {
    return applicationSettingsFolder() / "defaults.json";
}

} // namespace

struct UserDefaults::State {
    mutable std::mutex mutex;
    fs::path file;
    bool loaded = false;
    bool dirty = false;
    std::map<std::string, DefaultsValue> values;

    void loadIfNeeded() {
        if (loaded) {
            return;
        }
        loaded = true;
        std::error_code code;
        if (!fs::exists(file, code)) {
            return;
        }
        Error error;
        const auto json = JSONSerialization::readFile(file.string(), &error);
        if (!json || !json->is_object()) {
            setAside(json ? "it holds no object of settings" : error.localizedDescription);
            return;
        }
        for (const auto& [key, item] : json->items()) {
            if (auto value = decode(item)) {
                values.emplace(key, std::move(*value));
            }
        }
    }

    // Moves the store that cannot be read, for `why`, out of the way; the log line says why.
    void setAside(const std::string& why) {
        const auto aside = setAsideName(file);
        std::error_code code;
        fs::rename(file, aside, code);
        NSLog((code ? "UserDefaults > Unreadable store ignored: " + file.string()
                    : "UserDefaults > Unreadable store set aside as: " + aside.string()) +
              " (" + why + ")");
        if (!code)
            removeOldestSetAsideCopies(file);
    }

    bool write() {
        JSON json = JSON::object();
        for (const auto& [key, value] : values) {
            json[key] = encode(value);
        }
        std::error_code ignored;
        fs::create_directories(file.parent_path(), ignored);
        dirty = !FileManager::defaultManager().writeAtomically(
            file.string(), JSONSerialization::string(json, JSONSerialization::WritingOptions::prettyPrinted),
            nullptr, 0600);
        return !dirty;
    }
};

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults(standardStoreFile());
    return defaults;
}

void UserDefaults::resetStandardUserDefaults() {
    UserDefaults& defaults = standard();
    defaults.synchronize();
    std::lock_guard lock(defaults.state_->mutex);
    defaults.state_->file = standardStoreFile();
    defaults.state_->values.clear();
    defaults.state_->loaded = false;
    defaults.state_->dirty = false;
}

UserDefaults::UserDefaults(fs::path storeFile) : state_(std::make_unique<State>()) {
    state_->file = std::move(storeFile);
}

UserDefaults::~UserDefaults() {
    synchronize();
}

std::optional<DefaultsValue> UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(state_->mutex);
    state_->loadIfNeeded();
    const auto found = state_->values.find(key);
    if (found == state_->values.end()) {
        return std::nullopt;
    }
    return found->second;
}

namespace {
template <typename T> std::optional<T> typed(const std::optional<DefaultsValue>& value) {
    if (value && std::holds_alternative<T>(*value)) {
        return std::get<T>(*value);
    }
    return std::nullopt;
}
} // namespace

std::optional<bool> UserDefaults::boolForKey(const std::string& key) const {
    return typed<bool>(objectForKey(key));
}
std::optional<std::int64_t> UserDefaults::integerForKey(const std::string& key) const {
    return typed<std::int64_t>(objectForKey(key));
}
std::optional<double> UserDefaults::doubleForKey(const std::string& key) const {
    return typed<double>(objectForKey(key));
}
std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    return typed<std::string>(objectForKey(key));
}
std::optional<Date> UserDefaults::dateForKey(const std::string& key) const {
    return typed<Date>(objectForKey(key));
}
std::optional<Data> UserDefaults::dataForKey(const std::string& key) const {
    return typed<Data>(objectForKey(key));
}

void UserDefaults::setObject(const std::string& key, DefaultsValue value) {
    std::lock_guard lock(state_->mutex);
    state_->loadIfNeeded();
    state_->values.insert_or_assign(key, std::move(value));
    state_->write();
}

void UserDefaults::removeObject(const std::string& key) {
    std::lock_guard lock(state_->mutex);
    state_->loadIfNeeded();
    if (state_->values.erase(key) > 0) {
        state_->write();
    }
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(state_->mutex);
    return !state_->dirty || state_->write();
}

fs::path UserDefaults::storeFile() const {
    std::lock_guard lock(state_->mutex);
    return state_->file;
}

} // namespace Foundation
