#include "Foundation/JSONReader.h"

#include "Foundation/Clock.h"
#include "Foundation/TextBytes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

namespace Foundation {

namespace {

// Bytes that stand for themselves in a string: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> plainStringBytes = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x80; ++byte)
        plain[byte] = byte != '"' && byte != '\\';
    return plain;
}();

bool isWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

unsigned byteAt(const char* at) {
    return static_cast<unsigned char>(*at);
}

// The value of the four hex digits at `at`, or nothing when they are not all there.
std::optional<std::uint32_t> fourHexDigits(const char* at, const char* end) {
    if (end - at < 4)
        return std::nullopt;
    std::uint32_t value = 0;
    const auto [past, problem] = std::from_chars(at, at + 4, value, 16);
    if (problem != std::errc{} || past != at + 4)
        return std::nullopt;
    return value;
}

// A recursive descent over the text's bytes. Each value is made in its place as soon as it begins,
// never as a temporary to be moved and destroyed: a member in its object's map, a string's
// characters in its value, an array's elements at the end of a list kept for the arrays at its
// depth. When the array closes it takes that list when the list holds just its elements or many of
// them, which spares copying them; else its elements move into an allocation of their exact number
// and the list stays for the next array at that depth.
class Reader {
public:
    Reader(std::string_view text, double deadline)
        : begin_(text.data()), at_(text.data()), end_(text.data() + text.size()), deadline_(deadline) {}

    std::optional<JSON> read(Error* error) {
        try {
            static constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
            if (std::string_view(at_, end_ - at_).starts_with(byteOrderMark))
                at_ += byteOrderMark.size();
            std::vector<JSON> root;
            skipWhitespace();
            if (value(Place{&root}, 0)) {
                skipWhitespace();
                if (at_ == end_)
                    return std::move(root.back());
                fail(Fault::syntax, "the text goes on after its value");
            }
        } catch (const std::exception& failure) {
            // Running out of memory is the only failure the containers report by throwing.
            if (error) {
                error->code = ENOMEM;
                error->localizedDescription = failure.what();
            }
            return std::nullopt;
        }
        if (error) {
            error->code = code();
            error->localizedDescription = description();
        }
        return std::nullopt;
    }

private:
    enum class Fault { syntax, range, depth, overdue };

    // The clock is read once every so many values, so reading it costs next to nothing.
    static constexpr unsigned valuesPerClockReading = 4096;

    // From this many elements on, an array takes the list they were read into whatever room is left.
    static constexpr std::size_t elementsTakingTheirList = 4096;

    // An object's member being read: its key, and where in the map it likely goes, just after the
    // member read before it, which is where every member of a text written in key order goes.
    struct Member {
        JSON::object_t& members;
        std::string key;
        JSON::object_t::iterator after;
    };

    // Where a value read goes: the end of a list of elements, or an object's member.
    struct Place {
        std::vector<JSON>* elements = nullptr;
        Member* member = nullptr;
    };

    // The value made of `arguments` in its place; a repeated key keeps the last value given to it.
    template <typename... Arguments> JSON& make(Place place, Arguments&&... arguments) {
        if (place.elements)
            return place.elements->emplace_back(std::forward<Arguments>(arguments)...);
        Member& member = *place.member;
        const std::size_t count = member.members.size();
        const auto made =
            member.members.try_emplace(member.after, member.key, std::forward<Arguments>(arguments)...);
        if (member.members.size() == count)
            made->second = JSON(std::forward<Arguments>(arguments)...);
        member.after = std::next(made);
        return made->second;
    }

    bool value(Place place, int depth) {
        if (--valuesUntilClockReading_ == 0 && !onTime())
            return false;
        if (at_ == end_)
            return fail(Fault::syntax, "the text ends where a value should begin");
        switch (*at_) {
        case '[':
            return array(place, depth);
        case '{':
            return object(place, depth);
        case '"':
            return string(*make(place, JSON::value_t::string).get_ptr<JSON::string_t*>());
        case 't':
            return literal("true", true, place);
        case 'f':
            return literal("false", false, place);
        case 'n':
            return literal("null", nullptr, place);
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return number(place);
        default:
            return fail(Fault::syntax, "a value was expected");
        }
    }

    bool array(Place place, int depth) {
        if (depth >= JSONSerialization::maximumDepth)
            return fail(Fault::depth, "");
        ++at_;
        auto& elements = *make(place, JSON::value_t::array).get_ptr<JSON::array_t*>();
        auto& elementsRead = elementsAtDepth_[std::size_t(depth)];
        for (bool more = !closes(']'); more;) {
            if (!value(Place{&elementsRead}, depth + 1) || !next(']', more))
                return false;
        }
        if (elementsRead.size() == elementsRead.capacity() ||
            elementsRead.size() >= elementsTakingTheirList) {
            elements.swap(elementsRead);
        } else {
            elements.reserve(elementsRead.size());
            std::move(elementsRead.begin(), elementsRead.end(), std::back_inserter(elements));
            elementsRead.clear();
        }
        return true;
    }

    bool object(Place place, int depth) {
        if (depth >= JSONSerialization::maximumDepth)
            return fail(Fault::depth, "");
        ++at_;
        auto& members = *make(place, JSON::value_t::object).get_ptr<JSON::object_t*>();
        Member member{members, {}, members.end()};
        for (bool more = !closes('}'); more;) {
            if (at_ == end_ || *at_ != '"')
                return fail(Fault::syntax, "a key in quotes was expected");
            member.key.clear();
            if (!string(member.key))
                return false;
            skipWhitespace();
            if (at_ == end_ || *at_ != ':')
                return fail(Fault::syntax, "':' was expected after a key");
            ++at_;
            skipWhitespace();
            if (!value(Place{nullptr, &member}, depth + 1) || !next('}', more))
                return false;
        }
        return true;
    }

    // Whether `closing` follows at once, closing an empty array or object; passes over it if so.
    bool closes(char closing) {
        skipWhitespace();
        if (at_ == end_ || *at_ != closing)
            return false;
        ++at_;
        return true;
    }

    // Passes over what follows an element or a member: a comma before another (`more`), or the
    // `closing` bracket. Anything else is a fault.
    bool next(char closing, bool& more) {
        skipWhitespace();
        more = at_ != end_ && *at_ == ',';
        if (more) {
            ++at_;
            skipWhitespace();
            return true;
        }
        if (at_ != end_ && *at_ == closing) {
            ++at_;
            return true;
        }
        return fail(Fault::syntax, closing == ']' ? "',' or ']' was expected" : "',' or '}' was expected");
    }

    // From the opening quote to past the closing one, appending the characters to `out`: runs of
    // bytes that stand for themselves at once, escapes one by one.
    bool string(std::string& out) {
        const char* run = ++at_;
        for (;;) {
            while (at_ != end_ && plainStringBytes[byteAt(at_)])
                ++at_;
            if (at_ == end_)
                return fail(Fault::syntax, "a string has no closing quote");
            const unsigned byte = byteAt(at_);
            if (byte == '"') {
                out.append(run, std::size_t(at_ - run));
                ++at_;
                return true;
            }
            if (byte == '\\') {
                out.append(run, std::size_t(at_ - run));
                if (!escape(out))
                    return false;
                run = at_;
            } else if (byte < 0x20) {
                return fail(Fault::syntax, "a control character in a string is not escaped");
            } else if (!utf8Sequence()) {
                return false;
            }
        }
    }

    // Passes over one well-formed UTF-8 sequence of two to four bytes (RFC 3629: no overlong forms,
    // no surrogates, nothing beyond U+10FFFF).
    bool utf8Sequence() {
        const unsigned lead = byteAt(at_);
        std::ptrdiff_t length = 0;
        unsigned secondLowest = 0x80;
        unsigned secondHighest = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            secondLowest = lead == 0xE0 ? 0xA0 : 0x80;
            secondHighest = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            secondLowest = lead == 0xF0 ? 0x90 : 0x80;
            secondHighest = lead == 0xF4 ? 0x8F : 0xBF;
        }
        if (length == 0 || end_ - at_ < length)
            return fail(Fault::syntax, "a string holds bytes that are not UTF-8");
        const unsigned second = byteAt(at_ + 1);
        bool wellFormed = second >= secondLowest && second <= secondHighest;
        for (std::ptrdiff_t i = 2; i < length; ++i)
            wellFormed = wellFormed && byteAt(at_ + i) >= 0x80 && byteAt(at_ + i) <= 0xBF;
        if (!wellFormed)
            return fail(Fault::syntax, "a string holds bytes that are not UTF-8");
        at_ += length;
        return true;
    }

    // From the backslash to past the escape; a surrogate pair's two escapes are read as one.
    bool escape(std::string& out) {
        const char* past = at_ + 2;
        if (past > end_)
            return fail(Fault::syntax, "a string has no closing quote");
        switch (at_[1]) {
        case '"':
        case '\\':
        case '/':
            out += at_[1];
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            auto codePoint = fourHexDigits(past, end_);
            if (!codePoint)
                return fail(Fault::syntax, "\\u is not followed by four hex digits");
            past += 4;
            if (*codePoint >= 0xDC00 && *codePoint <= 0xDFFF)
                return fail(Fault::syntax, "a low surrogate does not follow a high one");
            if (*codePoint >= 0xD800 && *codePoint <= 0xDBFF) {
                const auto low = end_ - past >= 2 && past[0] == '\\' && past[1] == 'u'
                                     ? fourHexDigits(past + 2, end_)
                                     : std::nullopt;
                if (!low || *low < 0xDC00 || *low > 0xDFFF)
                    return fail(Fault::syntax,
                                "a high surrogate is not followed by a \\u escape of a low one");
                past += 6;
                *codePoint = 0x10000 + ((*codePoint - 0xD800) << 10) + (*low - 0xDC00);
            }
            appendUTF8(out, *codePoint);
            break;
        }
        default:
            return fail(Fault::syntax, "a backslash in a string does not begin an escape");
        }
        at_ = past;
        return true;
    }

    // An integer is unsigned when it is not negative and fits, signed when it is negative and fits,
    // else it is read as a double, as every number with a fraction or an exponent is.
    bool number(Place place) {
        const char* const start = at_;
        const char* at = at_;
        const bool negative = *at == '-';
        if (negative)
            ++at;
        const auto lacksDigit = [&] { return at == end_ || !isDigit(*at); };
        if (lacksDigit())
            return failAt(at, "a number has no digit after its minus sign");
        std::uint64_t magnitude = 0;
        bool fits = true;
        std::ptrdiff_t integerDigits = 0; // of a whole part that is not zero
        if (*at == '0') {
            ++at;
        } else {
            constexpr std::uint64_t mostBeforeLastDigit = UINT64_MAX / 10;
            for (; at != end_ && isDigit(*at); ++at, ++integerDigits) {
                const unsigned digit = unsigned(*at - '0');
                fits = fits && (magnitude < mostBeforeLastDigit ||
                                (magnitude == mostBeforeLastDigit && digit <= UINT64_MAX % 10));
                magnitude = magnitude * 10 + digit;
            }
        }
        bool integral = true;
        std::ptrdiff_t leadingFractionZeros = 0;
        if (at != end_ && *at == '.') {
            integral = false;
            ++at;
            if (lacksDigit())
                return failAt(at, "a number has no digit after its decimal point");
            const char* const fraction = at;
            while (at != end_ && *at == '0')
                ++at;
            leadingFractionZeros = at - fraction;
            while (at != end_ && isDigit(*at))
                ++at;
        }
        long exponent = 0;
        if (at != end_ && (*at == 'e' || *at == 'E')) {
            integral = false;
            ++at;
            const bool negativeExponent = at != end_ && *at == '-';
            if (at != end_ && (*at == '-' || *at == '+'))
                ++at;
            if (lacksDigit())
                return failAt(at, "a number has no digit in its exponent");
            for (; at != end_ && isDigit(*at); ++at) // held far beyond any double's, never overflowing
                exponent = std::min(exponent * 10 + (*at - '0'), 1'000'000'000L);
            if (negativeExponent)
                exponent = -exponent;
        }
        at_ = at;
        if (integral && fits && !negative) {
            make(place, magnitude);
            return true;
        }
        if (integral && fits && magnitude <= std::uint64_t{1} << 63) {
            make(place, static_cast<std::int64_t>(0 - magnitude));
            return true;
        }
        double result = 0;
        if (std::from_chars(start, at, result).ec == std::errc::result_out_of_range) {
            // Beyond the largest double, or closer to zero than the smallest: the power of ten of the
            // first significant digit tells which.
            if (exponent + (integerDigits > 0 ? integerDigits : -leadingFractionZeros) > 0) {
                at_ = start;
                return fail(Fault::range, "");
            }
            result = negative ? -0.0 : 0.0;
        }
        make(place, result);
        return true;
    }

    template <typename Literal> bool literal(std::string_view spelling, Literal literalValue, Place place) {
        if (!std::string_view(at_, end_ - at_).starts_with(spelling))
            return fail(Fault::syntax, "a value was expected");
        at_ += spelling.size();
        make(place, literalValue);
        return true;
    }

    void skipWhitespace() {
        while (at_ != end_ && isWhitespace(*at_))
            ++at_;
    }

    bool onTime() {
        valuesUntilClockReading_ = valuesPerClockReading;
        if (deadline_ == JSONSerialization::noDeadline || Clock::currentTime() < deadline_)
            return true;
        return fail(Fault::overdue, "");
    }

    bool fail(Fault fault, const char* reason) {
        fault_ = fault;
        reason_ = reason;
        return false;
    }

    bool failAt(const char* at, const char* reason) {
        at_ = at;
        return fail(Fault::syntax, reason);
    }

    int code() const {
        switch (fault_) {
        case Fault::syntax:
            return EINVAL;
        case Fault::range:
            return ERANGE;
        case Fault::depth:
            return E2BIG;
        case Fault::overdue:
            return ETIMEDOUT;
        }
        return EINVAL;
    }

    std::string description() const {
        switch (fault_) {
        case Fault::syntax:
            return "JSON text is not valid at " + position() + ": " + reason_;
        case Fault::range:
            return "JSON text holds a number beyond the range of a double at " + position();
        case Fault::depth:
            return "JSON text is nested deeper than " + std::to_string(JSONSerialization::maximumDepth) +
                   " levels at " + position();
        case Fault::overdue:
            return "JSON text was not read before its deadline";
        }
        return {};
    }

    // Where reading stopped, as an editor shows it: lines and the bytes in a line counted from one.
    std::string position() const {
        const std::size_t line = std::size_t(std::count(begin_, at_, '\n')) + 1;
        const char* lineStart = begin_;
        for (const char* at = at_; at != begin_; --at) {
            if (at[-1] == '\n') {
                lineStart = at;
                break;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(at_ - lineStart + 1);
    }

    const char* const begin_;
    const char* at_;
    const char* const end_;
    const double deadline_;
    unsigned valuesUntilClockReading_ = valuesPerClockReading;
    // The elements read so far of the array open at each depth.
    std::vector<std::vector<JSON>> elementsAtDepth_ =
        std::vector<std::vector<JSON>>(std::size_t(JSONSerialization::maximumDepth));
    Fault fault_ = Fault::syntax;
    const char* reason_ = "";
};

} // namespace

std::optional<JSON> readJSON(std::string_view text, double deadline, Error* error) {
    return Reader(text, deadline).read(error);
}

} // namespace Foundation
