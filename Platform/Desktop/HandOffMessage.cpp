/*
 * Packs launch arguments into one bounded message and reads it back, and does the same for the
 * reply. encode and Decoder apply the same isTaken test and size bounds, so whatever encode lets
 * through, Decoder accepts. Decoder works field by field: feed gathers the bytes of the current
 * field, then finishField judges them and either names the next field through expect or ends the
 * message.
 */
#include "Desktop/HandOffMessage.h"

#include "Desktop/LaunchArgument.h"

#include <algorithm>

namespace Desktop::HandOffMessage {

namespace {

constexpr std::string_view magic = "VPHO";

void putNumber(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// Needs at least four bytes and starts from the last, which weighs most: 2C 01 00 00 gives (1 <<
// 8) | 0x2C = 300.
std::uint32_t number(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int index = 3; index >= 0; --index)
        value = (value << 8) | static_cast<unsigned char>(bytes[index]);
    return value;
}

bool isTaken(std::string_view argument) {
    const auto kind = LaunchArgument::kindOf(argument);
    return kind == LaunchArgument::Kind::option || kind == LaunchArgument::Kind::absolutePath ||
           kind == LaunchArgument::Kind::url;
}

} // namespace

std::string encodeAnswer(const std::string& refusal) {
    if (refusal.empty())
        return std::string(1, '\1');
    return std::string(1, '\0') + refusal.substr(0, maximumRefusalSize);
}

Answer decodeAnswer(std::string_view bytes) {
    Answer answer;
    // A lone receipt leaves `bytes` empty below, so `received` is true with `taken` false and no
    // refusal: arrived, but not yet decided.
    answer.received = !bytes.empty() && bytes[0] == receipt;
    if (answer.received)
        bytes.remove_prefix(1);
    answer.taken = bytes.size() == 1 && bytes[0] == 1;
    if (answer.taken || bytes.empty() || bytes[0] != 0)
        return answer;
    for (const char c : bytes.substr(1, maximumRefusalSize)) {
        const auto byte = static_cast<unsigned char>(c);
        // UTF-8 sequences pass as they are; control characters do not reach a terminal.
        answer.refusal.push_back(byte < 0x20 || byte == 0x7f ? '?' : c);
    }
    return answer;
}

std::optional<std::string> encode(const std::vector<std::string>& arguments) {
    if (arguments.size() > maximumArguments)
        return std::nullopt;
    std::string out(magic);
    putNumber(out, static_cast<std::uint32_t>(arguments.size()));
    for (const auto& argument : arguments) {
        // The 4 is the length field about to be written, so the bound covers the whole message.
        if (!isTaken(argument) || out.size() + 4 + argument.size() > maximumSize)
            return std::nullopt;
        putNumber(out, static_cast<std::uint32_t>(argument.size()));
        out += argument;
    }
    return out;
}

Decoder::State Decoder::feed(std::string_view bytes) {
    while (!bytes.empty() && state_ == State::incomplete) {
        const std::size_t take = std::min(bytes.size(), fieldSize_ - fieldBytes_.size());
        fieldBytes_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        consumed_ += take;
        if (fieldBytes_.size() == fieldSize_ && !finishField())
            state_ = State::malformed;
    }
    // Bytes are left over only after a bad field or past the last argument, so even a complete
    // message turns malformed here.
    if (!bytes.empty())
        state_ = State::malformed;
    return state_;
}

void Decoder::expect(Field field, std::size_t size) {
    field_ = field;
    fieldSize_ = size;
    fieldBytes_.clear();
}

bool Decoder::finishField() {
    switch (field_) {
    case Field::magic:
        if (fieldBytes_ != magic)
            return false;
        expect(Field::count, 4);
        return true;
    case Field::count:
        remainingArguments_ = number(fieldBytes_);
        if (remainingArguments_ > maximumArguments)
            return false;
        break;
    case Field::length: {
        const std::uint32_t length = number(fieldBytes_);
        // consumed_ already counts these four length bytes, so the sum is the message's size up to
        // this argument's end.
        if (length == 0 || length > LaunchArgument::maximumLength || consumed_ + length > maximumSize)
            return false;
        expect(Field::argument, length);
        return true;
    }
    case Field::argument:
        if (!isTaken(fieldBytes_))
            return false;
        arguments_.push_back(std::move(fieldBytes_));
        --remainingArguments_;
        break;
    }
    // Reached after the count and after each argument; a count of 0 completes the message at 8
    // bytes.
    if (remainingArguments_ == 0)
        state_ = State::complete;
    else
        expect(Field::length, 4);
    return true;
}

} // namespace Desktop::HandOffMessage
