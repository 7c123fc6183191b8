#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace UIKit {

// Orders song titles as the user's file manager orders names: by the collation of the user's
// locale (a letter with an accent beside its base letter, or where the language puts it), without
// regard to case, and each run of digits by its value. A C or POSIX locale, which names no
// language, orders as English does. Texts the collation holds equal are ordered as
// Foundation::localizedStandardCompare orders them, so only equal texts compare equal. One
// collation is used on one thread at a time.
class TitleCollation {
public:
    // The user's locale, or the one named ("sv_SE").
    explicit TitleCollation(const std::string& localeName = "");
    ~TitleCollation();
    TitleCollation(const TitleCollation&) = delete;
    TitleCollation& operator=(const TitleCollation&) = delete;

    // A negative number, zero or a positive number as `a` comes before, with or after `b`.
    int compare(std::string_view a, std::string_view b) const;

private:
    struct Collator;
    std::unique_ptr<Collator> collator_;
};

} // namespace UIKit
