#pragma once

#include "Foundation/URL.h"

#include <optional>
#include <string>

namespace OVBasePackage {

// Emptying the application's folders and taking in files handed to the application.
// The import cache is "Caches/ImportCache" of the Library folder.
class OVFileUtilities {
public:
    OVFileUtilities() = delete;

    // Removes every item of the folder, one by one; a failed removal is logged and the rest go on.
    static void clearFolder(const Foundation::URL& folder);
    // Empties the private temporary folder.
    static void clearTempFolder();
    static void clearCacheImportFolder();
    // Copies a regular file into the import cache under its own name, replacing a file of that
    // name, and returns the copy; nothing on failure. A source that already is that cached file
    // is returned as it is. What is not a file of the user's (a folder, a device, a pipe, a file
    // of the kernel's such as those under /proc) is refused before anything is copied.
    static std::optional<Foundation::URL> copyToImportCache(const Foundation::URL& source);
    // The same for a file that must be a recording: one that no audio reader accepts is refused
    // before anything of it is copied, and `refusal`, when given, says why.
    static std::optional<Foundation::URL> copyAudioToImportCache(const Foundation::URL& source,
                                                                 std::string* refusal = nullptr);
    // Whether `file` is a copy in the import cache. Nothing writes into such a copy once it is
    // there (a new copy of the same name is a new file), so another name for it shares its bytes
    // safely.
    static bool isImportCacheCopy(const Foundation::URL& file);
    // The same under the file name `name` (one plain component) in place of the source's own.
    static std::optional<Foundation::URL>
    copyToImportCache(const Foundation::URL& source, const std::string& name, std::string* refusal = nullptr);
};

} // namespace OVBasePackage
