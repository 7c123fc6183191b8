#include "Foundation/JSON.h"

#include "Foundation/FileManager.h"

namespace Foundation {

std::optional<JSON> JSONSerialization::jsonObject(std::string_view text, Error* error) {
    try {
        return JSON::parse(text);
    } catch (const JSON::parse_error& failure) {
        if (error) {
            error->code = failure.id;
            error->localizedDescription = failure.what();
        }
        return std::nullopt;
    }
}

std::string JSONSerialization::string(const JSON& object, WritingOptions options) {
    if (options == WritingOptions::prettyPrinted) {
        return object.dump(2, ' ', false, JSON::error_handler_t::replace) + "\n";
    }
    return object.dump(-1, ' ', false, JSON::error_handler_t::replace);
}

std::optional<JSON> JSONSerialization::readFile(const std::string& path, Error* error) {
    const auto contents = FileManager::defaultManager().contentsAtPath(path, error);
    if (!contents) {
        return std::nullopt;
    }
    return jsonObject(std::string_view(reinterpret_cast<const char*>(contents->data()), contents->size()),
                      error);
}

bool JSONSerialization::writeFile(const JSON& object, const std::string& path, WritingOptions options,
                                  Error* error) {
    return FileManager::defaultManager().writeAtomically(path, string(object, options), error);
}

} // namespace Foundation
