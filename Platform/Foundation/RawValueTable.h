#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace Foundation {

// The one table that maps each case of an enumeration to its stored text, both ways.
//
// An enumeration opts in by declaring, next to itself, a function found by argument-dependent
// lookup:
//     constexpr const auto& rawValueTable(MyEnum) { return myEnumRawValues; }
// after which Foundation::rawValue(MyEnum::x) and Foundation::fromRawValue<MyEnum>("x") work.
template <typename Enum, std::size_t Count> struct RawValueTable {
    std::array<std::pair<Enum, std::string_view>, Count> entries;

    constexpr std::string_view rawValue(Enum value) const {
        for (const auto& [each, text] : entries) {
            if (each == value) {
                return text;
            }
        }
        return {};
    }

    constexpr std::optional<Enum> fromRawValue(std::string_view text) const {
        for (const auto& [each, raw] : entries) {
            if (raw == text) {
                return each;
            }
        }
        return std::nullopt;
    }

    // Every case and every text appears once: used in static_asserts beside each table.
    constexpr bool isOneToOne() const {
        for (std::size_t i = 0; i < Count; ++i) {
            for (std::size_t j = i + 1; j < Count; ++j) {
                if (entries[i].first == entries[j].first || entries[i].second == entries[j].second) {
                    return false;
                }
            }
        }
        return true;
    }
};

template <typename Enum> constexpr std::string_view rawValue(Enum value) {
    return rawValueTable(value).rawValue(value);
}

template <typename Enum> constexpr std::optional<Enum> fromRawValue(std::string_view text) {
    return rawValueTable(Enum{}).fromRawValue(text);
}

// All cases of an enumeration in table order.
template <typename Enum> constexpr auto allCases() {
    constexpr auto& table = rawValueTable(Enum{});
    std::array<Enum, table.entries.size()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i] = table.entries[i].first;
    }
    return cases;
}

} // namespace Foundation
