#pragma once

#include "Foundation/JSON.h"
#include "Foundation/URL.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Foundation {

// A folder of resources: pictures, texts, string tables and the information property list.
//
// The resources root is $VELMORA_RESOURCES_DIR when set, else "share/velmora-pro" beside the
// executable's folder (found through /proc/self/exe), which holds both in the build tree
// (build/bin/.. or build/tests/..) and in an installation (<prefix>/bin/..). The main bundle's
// resources are the root itself; a named bundle's are the root's subfolder of that name.
//
// Each bundle may hold:
//   Info.json                    the information property list (a JSON object)
//   Localizable.json             a string table: an object from English text to translated text,
//   <language>.lproj/<table>.json  chosen by LANGUAGE / LC_ALL / LC_MESSAGES / LANG
class Bundle {
public:
    static Bundle& main();
    // The bundle named `name` (e.g. "OVBasePackage_OVBasePackage.bundle"); it exists even when
    // its folder does not, and then finds nothing.
    static Bundle& named(const std::string& name);
    static std::filesystem::path resourcesRoot();

    explicit Bundle(std::filesystem::path resourcePath);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    const std::filesystem::path& resourcePath() const { return resourcePath_; }

    // "<name>.<type>" (or "<name>" when type is empty) in the resources, or in their `subdirectory`.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type,
                                               const std::string& subdirectory = "") const;
    std::optional<URL> urlForResource(const std::string& name, const std::string& extension,
                                      const std::string& subdirectory = "") const;

    // The translation of `key` in `table` ("Localizable" when empty); when there is none, `value`
    // when it is not empty, else the key itself.
    std::string localizedString(const std::string& key, const std::string& value = "",
                                const std::string& table = "") const;

    // The whole information property list; an empty object when there is none.
    JSON infoDictionary() const;
    // A value of the information property list. Secrets (see RuntimeSettings) never come from the
    // file: they are read at run time, and are nothing when unset.
    std::optional<JSON> objectForInfoDictionaryKey(const std::string& key) const;

private:
    struct Caches;
    std::filesystem::path resourcePath_;
    std::unique_ptr<Caches> caches_;
};

// The main bundle's translation of `key`.
std::string NSLocalizedString(const std::string& key, const std::string& comment = "");

} // namespace Foundation
