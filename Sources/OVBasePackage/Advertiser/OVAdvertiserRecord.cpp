#include "OVBasePackage/Advertiser/OVAdvertiserRecord.h"

#include "Foundation/UserDefaults.h"
#include "UIKit/Application/UIApplication.h"

#include <cmath>
#include <ctime>

namespace OVBasePackage::OVAdvertiserRecord {
namespace {

std::function<Foundation::Date()>& clock() {
    static std::function<Foundation::Date()> current;
    return current;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long daysFromCivil(long year, long month, long day) {
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct LocalTime {
    long day = 0;            // civil day number
    double secondsOfDay = 0; // wall-clock time of that day
};

LocalTime local(Foundation::Date date) {
    const double seconds = date.timeIntervalSince1970();
    const double whole = std::floor(seconds);
    const std::time_t t = static_cast<std::time_t>(whole);
    std::tm parts{};
    localtime_r(&t, &parts);
    return {daysFromCivil(parts.tm_year + 1900L, parts.tm_mon + 1L, parts.tm_mday),
            parts.tm_hour * 3600.0 + parts.tm_min * 60.0 + parts.tm_sec + (seconds - whole)};
}

std::optional<Foundation::Date> storedDate(const std::string& key) {
    const auto value = Foundation::UserDefaults::standard().objectForKey(key);
    if (!value)
        return std::nullopt;
    if (const auto* date = std::get_if<Foundation::Date>(&*value))
        return *date;
    return std::nullopt;
}

} // namespace

Foundation::Date now() {
    return clock() ? clock()() : Foundation::Date::now();
}

void setClock(std::function<Foundation::Date()> newClock) {
    clock() = std::move(newClock);
}

long wholeDays(Foundation::Date from, Foundation::Date to) {
    if (to < from)
        return -wholeDays(to, from);
    const LocalTime start = local(from), end = local(to);
    long days = end.day - start.day;
    if (days > 0 && end.secondsOfDay < start.secondsOfDay)
        --days;
    return days;
}

std::int64_t count(const std::string& key) {
    const auto value = Foundation::UserDefaults::standard().objectForKey(key);
    if (!value)
        return 0;
    if (const auto* number = std::get_if<std::int64_t>(&*value))
        return *number;
    return 0;
}

void recordShowing(const std::string& key) {
    auto& defaults = Foundation::UserDefaults::standard();
    defaults.setInteger(key, count(key) + 1);
    defaults.setDate(lastShowDateKey, now());
    defaults.synchronize();
}

std::optional<Foundation::Date> lastShowDate() {
    return storedDate(lastShowDateKey);
}

long dayCount(const std::string& fallbackKey) {
    auto since = lastShowDate();
    if (!since)
        since = storedDate(fallbackKey);
    return since ? wholeDays(*since, now()) : 100;
}

bool isInstalled(const std::string& scheme) {
    const auto url = Foundation::URL::fromString(scheme + "://");
    return url && UIKit::UIApplication::shared().canOpenURL(*url);
}

} // namespace OVBasePackage::OVAdvertiserRecord
