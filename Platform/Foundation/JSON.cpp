/*
 * Converts between JSON values and text or files, with a length limit ahead of the parser and file
 * access left to FileManager. Reading a file ends in the same parse as reading a text.
 */
#include "Foundation/JSON.h"

#include "Foundation/FileManager.h"
#include "Foundation/JSONReader.h"

#include <cerrno>

namespace Foundation {

std::optional<JSON> JSONSerialization::jsonObject(std::string_view text, Error* error, double deadline) {
    // A text of exactly 8388608 bytes still passes.
    if (text.size() > maximumLength) {
        if (error) {
            error->code = EFBIG;
            error->localizedDescription =
                "JSON text is longer than " + std::to_string(maximumLength) + " bytes";
        }
        return std::nullopt;
    }
    return readJSON(text, deadline, error);
}

std::string JSONSerialization::string(const JSON& object, WritingOptions options) {
    if (options == WritingOptions::prettyPrinted) {
        // The replace handler keeps dump from throwing on invalid UTF-8, as its default handler
        // would.
        return object.dump(2, ' ', false, JSON::error_handler_t::replace) + "\n";
    }
    return object.dump(-1, ' ', false, JSON::error_handler_t::replace);
}

std::optional<JSON> JSONSerialization::readFile(const std::string& path, Error* error) {
    // Passing the limit here refuses an oversized file before parsing, with the error FileManager
    // gives.
    const auto contents = FileManager::defaultManager().contentsAtPath(path, error, maximumLength);
    if (!contents) {
        return std::nullopt;
    }
    // The view borrows the bytes of contents, and no deadline applies.
    return jsonObject(std::string_view(reinterpret_cast<const char*>(contents->data()), contents->size()),
                      error);
}

bool JSONSerialization::writeFile(const JSON& object, const std::string& path, WritingOptions options,
                                  Error* error) {
    return FileManager::defaultManager().writeAtomically(path, string(object, options), error);
}

} // namespace Foundation
