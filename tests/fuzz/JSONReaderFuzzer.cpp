// Any text given to the JSON reader answers exactly what nlohmann's own reader makes of it: the same
// value, down to the type of each number and the sign of a zero, or a clear failure where that
// reader fails too or the value is nested deeper than the bound. The same text as the user defaults
// store answers values or nothing. Never a throw, a crash or unbounded work.

#include "Foundation/JSON.h"
#include "Foundation/Log.h"
#include "Foundation/UserDefaults.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Foundation::JSON;
using Foundation::JSONSerialization;

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "json_reader: %s\n", what);
        std::abort();
    }
}

// Equal in type as well as in value: 1 read as unsigned is not 1 read as signed, nor -0.0 0.0.
bool same(const JSON& one, const JSON& other) {
    if (one.type() != other.type())
        return false;
    switch (one.type()) {
    case JSON::value_t::array:
        return std::equal(one.begin(), one.end(), other.begin(), other.end(), same);
    case JSON::value_t::object: {
        const auto& members = one.get_ref<const JSON::object_t&>();
        const auto& otherMembers = other.get_ref<const JSON::object_t&>();
        return std::equal(members.begin(), members.end(), otherMembers.begin(), otherMembers.end(),
                          [](const auto& member, const auto& otherMember) {
                              return member.first == otherMember.first &&
                                     same(member.second, otherMember.second);
                          });
    }
    case JSON::value_t::number_float:
        return std::bit_cast<std::uint64_t>(one.get<double>()) ==
               std::bit_cast<std::uint64_t>(other.get<double>());
    default:
        return one == other;
    }
}

bool nestedDeeperThan(const JSON& value, int levels) {
    if (!value.is_structured())
        return false;
    if (levels == 0)
        return true;
    return std::any_of(value.begin(), value.end(),
                       [levels](const JSON& inner) { return nestedDeeperThan(inner, levels - 1); });
}

void compareWithTheLibrary(const std::string& text) {
    Foundation::Error error;
    const auto value = JSONSerialization::jsonObject(text, &error);
    // The library takes a NUL byte for the end of the text wherever a value may end, and what comes
    // before it for the whole; a NUL has no place in JSON, and the reader refuses every text that
    // holds one.
    if (text.find('\0') != std::string::npos) {
        require(!value && !error.localizedDescription.empty(), "a text holding a NUL byte was read");
        return;
    }
    const JSON expected = JSON::parse(text, nullptr, false);
    const bool expectedTooDeep =
        !expected.is_discarded() && nestedDeeperThan(expected, JSONSerialization::maximumDepth);
    if (value) {
        require(!expected.is_discarded(), "a text the library refuses was read");
        require(!expectedTooDeep, "a text nested beyond the bound was read");
        require(same(*value, expected), "the value read differs from the library's");
        // What was read can be written out again and reads back equal (-0 is written as 0, which reads
        // back unsigned).
        const auto reread = JSONSerialization::jsonObject(JSONSerialization::string(*value));
        require(reread && *reread == *value, "the value written out reads back otherwise");
    } else {
        require(!error.localizedDescription.empty(), "a refusal without a reason");
        // Nesting beyond the bound may also be found before a fault further on.
        if (expectedTooDeep)
            require(error.code == E2BIG, "a text nested beyond the bound refused for another reason");
        else
            require(expected.is_discarded(), "a text the library reads was refused");
    }
}

std::filesystem::path storeFile() {
    static const std::filesystem::path file = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "json-reader-fuzz-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        return std::filesystem::path(folder) / "defaults.json";
    }();
    return file;
}

void readAsDefaultsStore(const std::string& text) {
    const auto file = storeFile();
    std::filesystem::remove(file.string() + ".corrupt");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    Foundation::UserDefaults defaults(file);
    for (const char* key : {"a", "DidShowIntro", "lastSelectedPreset_1"}) {
        defaults.objectForKey(key);
        defaults.integerForKey(key);
        defaults.boolForKey(key);
        defaults.stringForKey(key);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Foundation::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    compareWithTheLibrary(text);
    readAsDefaultsStore(text);
    return 0;
}
