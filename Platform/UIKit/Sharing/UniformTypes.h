#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace UIKit {

// Type identifiers ("public.audio", "public.movie", "public.image", "public.data" …) for files:
// by extension first, else by the desktop's shared-mime-info database.
bool fileConformsToType(const std::filesystem::path& file, const std::string& typeIdentifier);
// The most specific identifier known for the file ("public.data" when nothing better is known).
std::string typeIdentifierForFile(const std::filesystem::path& file);

// What the file's name says it is, its content unread: the MIME type the desktop's shared-mime-info
// database gives its extension, and that MIME type's identifier ("audio/mpeg" is "public.mp3", any
// other "audio/…" "public.audio", "video/…" "public.movie" …). Nothing for a folder and for a name
// whose extension the database does not know.
std::optional<std::string> typeIdentifierForFileNameExtension(const std::filesystem::path& file);
// Whether the identifier `type` is `parent` or conforms to it ("public.mp3" to "public.audio").
bool typeConformsTo(const std::string& type, const std::string& parent);

} // namespace UIKit
