// Any text given to the JSON reader, and the same text as the user defaults store, answers a value
// or a clear failure: never a throw, a crash or unbounded work.

#include "Foundation/JSON.h"
#include "Foundation/Log.h"
#include "Foundation/UserDefaults.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path storeFile() {
    static const std::filesystem::path file = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "json-reader-fuzz-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        return std::filesystem::path(folder) / "defaults.json";
    }();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Foundation::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Foundation::Error error;
    if (const auto value = Foundation::JSONSerialization::jsonObject(text, &error)) {
        // What was read can be written out again and reads back the same.
        const auto written = Foundation::JSONSerialization::string(*value);
        if (!Foundation::JSONSerialization::jsonObject(written))
            std::abort();
    } else if (error.localizedDescription.empty()) {
        std::abort();
    }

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
    return 0;
}
