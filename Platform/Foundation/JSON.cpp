#include "Foundation/JSON.h"

#include "Foundation/FileManager.h"

#include <cerrno>

namespace Foundation {

namespace {

std::optional<JSON> refuse(Error* error, int code, std::string description) {
    if (error) {
        error->code = code;
        error->localizedDescription = std::move(description);
    }
    return std::nullopt;
}

} // namespace

std::optional<JSON> JSONSerialization::jsonObject(std::string_view text, Error* error) {
    if (text.size() > maximumLength) {
        return refuse(error, EFBIG, "JSON text is longer than " + std::to_string(maximumLength) + " bytes");
    }
    // The parser keeps its own stack, but a value nested without limit would still be written out
    // and destroyed recursively later; such a value is refused while it is read.
    bool tooDeep = false;
    const JSON::parser_callback_t limitDepth = [&tooDeep](int depth, JSON::parse_event_t event, JSON&) {
        const bool opens =
            event == JSON::parse_event_t::object_start || event == JSON::parse_event_t::array_start;
        if (opens && depth >= maximumDepth) {
            tooDeep = true;
            return false;
        }
        return !tooDeep;
    };
    try {
        JSON value = JSON::parse(text, limitDepth);
        if (tooDeep) {
            return refuse(error, E2BIG,
                          "JSON text is nested deeper than " + std::to_string(maximumDepth) + " levels");
        }
        return value;
    } catch (const JSON::exception& failure) {
        return refuse(error, failure.id, failure.what());
    } catch (const std::exception& failure) {
        return refuse(error, ENOMEM, failure.what());
    }
}

std::string JSONSerialization::string(const JSON& object, WritingOptions options) {
    if (options == WritingOptions::prettyPrinted) {
        return object.dump(2, ' ', false, JSON::error_handler_t::replace) + "\n";
    }
    return object.dump(-1, ' ', false, JSON::error_handler_t::replace);
}

std::optional<JSON> JSONSerialization::readFile(const std::string& path, Error* error) {
    const auto contents = FileManager::defaultManager().contentsAtPath(path, error, maximumLength);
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
