// The single-instance hand-off message as the running instance reads it from its socket: whatever
// the bytes and however the stream is cut, the decoder ends in one state, and a complete message is
// exactly the encoding of the arguments it yields.

#include "Desktop/HandOffMessage.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using Desktop::HandOffMessage::Decoder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Decoder whole;
    whole.feed(bytes);

    // The same stream in pieces whose size the first byte chooses, as a socket might deliver it.
    Decoder pieces;
    const std::size_t piece = size > 0 ? 1 + data[0] % 13 : 1;
    for (std::size_t at = 0; at < size; at += piece)
        pieces.feed(bytes.substr(at, piece));

    if (whole.state() != pieces.state())
        std::abort();
    if (whole.state() == Decoder::State::complete) {
        if (whole.arguments() != pieces.arguments())
            std::abort();
        const auto again = Desktop::HandOffMessage::encode(whole.arguments());
        if (!again || *again != bytes)
            std::abort();
    }
    return 0;
}
