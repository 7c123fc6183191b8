#pragma once

#include <optional>
#include <string>

namespace Foundation {

// Which characters percent-encoding leaves alone.
enum class URLCharacters {
    unreserved,   // A-Z a-z 0-9 - . _ ~ : everything else is encoded (query values, names)
    pathAllowed,  // unreserved plus / : @ ! $ & ' ( ) * + , ; =
    queryAllowed, // pathAllowed plus ?
};

std::string percentEncode(const std::string& text, URLCharacters allowed = URLCharacters::unreserved);
// Decodes %XX escapes; nothing when an escape is malformed.
std::optional<std::string> percentDecode(const std::string& text);

// A URL: either a file URL (an absolute local path) or any other absolute URL kept as parsed.
// Paths are stored decoded; absoluteString() encodes them.
class URL {
public:
    URL() = default;
    // A file URL for an absolute path (a relative one is taken against the working folder).
    static URL fileURL(const std::string& path, bool isDirectory = false);
    // Parses an absolute URL ("scheme:..."). A bare absolute path is accepted as a file URL.
    // Nothing for text holding a NUL byte (raw or encoded in the path), and for a file URL that
    // names another host or a relative path.
    static std::optional<URL> fromString(const std::string& text);

    bool isEmpty() const { return scheme_.empty(); }
    bool isFileURL() const { return scheme_ == "file"; }
    const std::string& scheme() const { return scheme_; }
    const std::string& host() const { return host_; }
    // Decoded path ("/a/b c.wav"); without a trailing slash except for "/".
    std::string path() const;
    // Query as written, without "?", still percent-encoded; empty when none.
    const std::string& query() const { return query_; }
    bool hasQuery() const { return hasQuery_; }
    const std::string& fragment() const { return fragment_; }
    std::string absoluteString() const;

    std::string lastPathComponent() const;
    std::string pathExtension() const;
    bool hasDirectoryPath() const { return directory_; }

    URL appendingPathComponent(const std::string& component, bool isDirectory = false) const;
    URL appendingPathExtension(const std::string& extension) const;
    URL deletingLastPathComponent() const;
    URL deletingPathExtension() const;

    // Value of the first query item named `name`, decoded.
    std::optional<std::string> queryValue(const std::string& name) const;

    bool operator==(const URL& other) const { return absoluteString() == other.absoluteString(); }
    bool operator!=(const URL& other) const { return !(*this == other); }

private:
    std::string scheme_;
    std::string host_;
    std::string path_; // decoded
    bool directory_ = false;
    std::string query_;
    bool hasQuery_ = false;
    std::string fragment_;
    std::string authorityUserPort_; // "user@" and ":port" pieces kept verbatim for non-file URLs
    std::string portSuffix_;
    bool hasAuthority_ = false;
};

} // namespace Foundation
