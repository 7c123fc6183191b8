#include "Services/HTTPRequest.h"

#include <algorithm>
#include <cctype>

namespace Services {

namespace {

bool sameField(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

void HTTPRequest::setValue(const std::string& value, const std::string& field) {
    for (auto& [name, existing] : headers) {
        if (sameField(name, field)) {
            existing = value;
            return;
        }
    }
    headers.emplace_back(field, value);
}

std::string HTTPRequest::value(const std::string& field) const {
    for (const auto& [name, existing] : headers) {
        if (sameField(name, field)) {
            return existing;
        }
    }
    return {};
}

} // namespace Services
