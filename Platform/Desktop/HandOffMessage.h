#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Desktop::HandOffMessage {

// What a later start sends to the running instance: the four bytes "VPHO", the count of
// arguments, then each argument as its length and its bytes; numbers are 32-bit little-endian.
// The stream ends right after the last argument. Every argument is an option, an absolute path
// or a URL (a relative name means nothing in another process's working folder).
constexpr std::size_t maximumSize = 1 << 20;
constexpr std::uint32_t maximumArguments = 4096;

// The message for `arguments`; nothing when they are too many, too long, or one of them is not
// an argument a running instance takes.
std::optional<std::string> encode(const std::vector<std::string>& arguments);

// The byte 2, sent as soon as the running instance has a whole message and before it opens any of
// it: the later start knows from then on that its arguments arrived, and waits for the decision.
constexpr char receipt = '\2';

// The running instance's answer, after the receipt, after which it closes the connection: the byte
// 1 when it opened every argument, else the byte 0 and why it did not, as text of at most
// maximumRefusalSize bytes.
constexpr std::size_t maximumRefusalSize = 4096;
std::string encodeAnswer(const std::string& refusal);

struct Answer {
    bool received = false; // the receipt came
    bool taken = false;
    std::string refusal; // why not, when not taken; empty when the answer gave no reason
};
// Reads what came back, a receipt and an answer or either; bytes that are not printable text show
// as "?", so a reason is safe to print.
Answer decodeAnswer(std::string_view bytes);

// Reads one message from a stream handed over in pieces of any size. Stops at the first byte that
// breaks the format or the bounds; memory never exceeds the bytes of a message within bounds.
class Decoder {
public:
    enum class State { incomplete, complete, malformed };

    // Takes the stream's next bytes; a byte after a complete message makes it malformed.
    State feed(std::string_view bytes);
    State state() const { return state_; }
    // The arguments, once complete.
    const std::vector<std::string>& arguments() const { return arguments_; }

private:
    enum class Field { magic, count, length, argument };
    // Handles the field just read into field_; false when it breaks the format.
    bool finishField();
    void expect(Field field, std::size_t size);

    State state_ = State::incomplete;
    Field field_ = Field::magic;
    std::string fieldBytes_;
    std::size_t fieldSize_ = 4;
    std::size_t consumed_ = 0;
    std::uint32_t remainingArguments_ = 0;
    std::vector<std::string> arguments_;
};

} // namespace Desktop::HandOffMessage
