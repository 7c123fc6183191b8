#include "Foundation/URL.h"

#include "Foundation/HexDigits.h"

#include <cctype>
#include <filesystem>

namespace Foundation {

namespace {

bool isUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isAllowed(unsigned char c, URLCharacters allowed) {
    if (isUnreserved(c)) {
        return true;
    }
    if (allowed == URLCharacters::unreserved) {
        return false;
    }
    static const std::string pathExtras = "/:@!$&'()*+,;=";
    if (pathExtras.find(static_cast<char>(c)) != std::string::npos) {
        return true;
    }
    return allowed == URLCharacters::queryAllowed && c == '?';
}

std::string normalisedPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace

std::string percentEncode(const std::string& text, URLCharacters allowed) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (isAllowed(c, allowed)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

std::optional<std::string> percentDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexDigitValue(text[i + 1]);
        const int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

URL URL::fileURL(const std::string& path, bool isDirectory) {
    URL url;
    url.scheme_ = "file";
    url.hasAuthority_ = true;
    std::filesystem::path p(path);
    if (p.is_relative()) {
        p = std::filesystem::current_path() / p;
    }
    std::string text = p.lexically_normal().string();
    url.directory_ = isDirectory || (text.size() > 1 && text.back() == '/');
    url.path_ = normalisedPath(text.empty() ? "/" : text);
    return url;
}

std::optional<URL> URL::fromString(const std::string& text) {
    if (text.empty() || text.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    if (text.front() == '/') {
        return fileURL(text);
    }
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0) {
        return std::nullopt;
    }
    URL url;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.') || (i == 0 && !std::isalpha(c))) {
            return std::nullopt;
        }
        url.scheme_.push_back(static_cast<char>(std::tolower(c)));
    }
    std::string rest = text.substr(colon + 1);
    if (const auto hash = rest.find('#'); hash != std::string::npos) {
        url.fragment_ = rest.substr(hash + 1);
        rest.erase(hash);
    }
    if (const auto question = rest.find('?'); question != std::string::npos) {
        url.query_ = rest.substr(question + 1);
        url.hasQuery_ = true;
        rest.erase(question);
    }
    if (rest.rfind("//", 0) == 0) {
        url.hasAuthority_ = true;
        rest.erase(0, 2);
        const auto slash = rest.find('/');
        std::string authority = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
        if (const auto at = authority.rfind('@'); at != std::string::npos) {
            url.authorityUserPort_ = authority.substr(0, at + 1);
            authority.erase(0, at + 1);
        }
        if (const auto portColon = authority.rfind(':');
            portColon != std::string::npos && authority.find(']') == std::string::npos) {
            url.portSuffix_ = authority.substr(portColon);
            authority.erase(portColon);
        }
        url.host_ = authority;
    }
    auto decoded = percentDecode(rest);
    if (!decoded || decoded->find('\0') != std::string::npos) {
        return std::nullopt; // a NUL byte would cut the path short wherever it is used
    }
    const bool elsewhere = (!url.host_.empty() && url.host_ != "localhost") ||
                           !url.authorityUserPort_.empty() || !url.portSuffix_.empty();
    if (url.isFileURL() && (elsewhere || (!decoded->empty() && decoded->front() != '/'))) {
        return std::nullopt; // a file on another machine, or a relative path that means nothing here
    }
    url.directory_ = decoded->size() > 1 && decoded->back() == '/';
    url.path_ = decoded->empty() ? std::string() : normalisedPath(*decoded);
    if (url.isFileURL() && url.path_.empty()) {
        url.path_ = "/";
    }
    return url;
}

std::string URL::path() const {
    return path_;
}

std::string URL::absoluteString() const {
    if (scheme_.empty()) {
        return {};
    }
    std::string out = scheme_ + ":";
    if (hasAuthority_) {
        out += "//" + authorityUserPort_ + host_ + portSuffix_;
    }
    out += percentEncode(path_, URLCharacters::pathAllowed);
    if (directory_ && path_ != "/") {
        out += "/";
    }
    if (hasQuery_) {
        out += "?" + query_;
    }
    if (!fragment_.empty()) {
        out += "#" + fragment_;
    }
    return out;
}

std::string URL::lastPathComponent() const {
    if (path_ == "/") {
        return "/";
    }
    const auto slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string URL::pathExtension() const {
    const std::string name = lastPathComponent();
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) {
        return {};
    }
    return name.substr(dot + 1);
}

URL URL::appendingPathComponent(const std::string& component, bool isDirectory) const {
    URL url = *this;
    std::string piece = component;
    while (!piece.empty() && piece.front() == '/') {
        piece.erase(0, 1);
    }
    url.path_ = normalisedPath((path_ == "/" ? "" : path_) + "/" + piece);
    url.directory_ = isDirectory || (!piece.empty() && piece.back() == '/');
    return url;
}

URL URL::appendingPathExtension(const std::string& extension) const {
    if (extension.empty()) {
        return *this;
    }
    URL url = *this;
    url.path_ += "." + extension;
    return url;
}

URL URL::deletingLastPathComponent() const {
    URL url = *this;
    const auto slash = path_.rfind('/');
    url.path_ = (slash == std::string::npos || slash == 0) ? "/" : path_.substr(0, slash);
    url.directory_ = true;
    return url;
}

URL URL::deletingPathExtension() const {
    const std::string extension = pathExtension();
    if (extension.empty()) {
        return *this;
    }
    URL url = *this;
    url.path_.erase(url.path_.size() - extension.size() - 1);
    return url;
}

std::optional<std::string> URL::queryValue(const std::string& name) const {
    size_t start = 0;
    while (start <= query_.size()) {
        const auto end = query_.find('&', start);
        const std::string item =
            query_.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const auto equals = item.find('=');
        const std::string key = item.substr(0, equals);
        if (percentDecode(key).value_or(key) == name) {
            const std::string value = equals == std::string::npos ? std::string() : item.substr(equals + 1);
            return percentDecode(value).value_or(value);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace Foundation
