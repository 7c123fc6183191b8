/*
 * Checks the message that carries a new start's arguments to a running instance, and the rules
 * that sort those arguments into options, paths and URLs. Encoded messages go through a Decoder in
 * pieces of several sizes; broken ones are put together by hand from number() and header(), so the
 * decoder is tested on bytes that encode() would refuse to make. The last tests cover how relative
 * names are made absolute against a folder.
 */
#include "Desktop/HandOffMessage.h"
#include "Desktop/LaunchArgument.h"

#include <gtest/gtest.h>

using namespace Desktop;
using State = HandOffMessage::Decoder::State;

namespace {

// Four bytes, the lowest first: 258 becomes 2, 1, 0, 0.
std::string number(std::uint32_t value) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    return out;
}

// The eight bytes a message starts with: its mark and the number of arguments. Each argument
// follows as its length, written by number(), and then its bytes.
std::string header(std::uint32_t count) {
    return "VPHO" + number(count);
}

State decodeWhole(const std::string& bytes) {
    HandOffMessage::Decoder decoder;
    return decoder.feed(bytes);
}

TEST(HandOffMessage, ArgumentsSurviveAnyCuttingOfTheStream) {
    const std::vector<std::string> arguments{"/music/a b.wav", "--verbose", "velmora://addFromPaste?Song.wav",
                                             "/" + std::string(LaunchArgument::maximumLength - 1, 'x')};
    const auto message = HandOffMessage::encode(arguments);
    ASSERT_TRUE(message);
    // Pieces of 1 and 3 bytes cut through the four-byte numbers, and the last size feeds the
    // message whole. substr() shortens the final piece to what is left.
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}, message->size()}) {
        SCOPED_TRACE(piece);
        HandOffMessage::Decoder decoder;
        for (std::size_t at = 0; at < message->size(); at += piece) {
            // Looked at before each piece, so the decoder may not report an end while bytes are
            // still to come.
            EXPECT_EQ(decoder.state(), State::incomplete);
            decoder.feed(std::string_view(*message).substr(at, piece));
        }
        ASSERT_EQ(decoder.state(), State::complete);
        EXPECT_EQ(decoder.arguments(), arguments);
        EXPECT_EQ(decoder.feed("x"), State::malformed) << "nothing may follow the message";
    }
    // An empty list gives a header with the count 0 and nothing after it, which is a whole
    // message.
    EXPECT_EQ(decodeWhole(*HandOffMessage::encode({})), State::complete) << "a bare start raises the window";
}

TEST(HandOffMessage, BreaksOfFormatOrBoundsAreMalformedAsSoonAsTheyArrive) {
    const std::string big(LaunchArgument::maximumLength - 1, 'x');
    // The count is the highest allowed and each argument has exactly the longest allowed length,
    // so it is the total size alone that breaks a bound.
    std::string overTotal = header(HandOffMessage::maximumArguments);
    while (overTotal.size() <= HandOffMessage::maximumSize)
        overTotal += number(big.size() + 1) + "/" + big;
    struct Case {
        const char* what;
        std::string bytes;
    };
    for (const auto& c : {
             Case{"another greeting", "GET / HTTP/1.0\r\n"},
             Case{"too many arguments", header(HandOffMessage::maximumArguments + 1)},
             Case{"an empty argument", header(1) + number(0)},
             Case{"an argument too long, refused before its bytes",
                  header(1) + number(LaunchArgument::maximumLength + 1)},
             Case{"a message beyond its bound", overTotal},
             Case{"a relative name", header(1) + number(8) + "Song.wav"},
             Case{"a NUL byte", header(1) + number(4) + std::string("/a\0b", 4)},
             Case{"a byte after the message", header(0) + "x"},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeWhole(c.bytes), State::malformed);
    }
    // Two arguments are announced and one has arrived whole. A message that merely stops early is
    // not malformed, as the rest may still come.
    EXPECT_EQ(decodeWhole(header(2) + number(2) + "/a"), State::incomplete);
}

TEST(HandOffMessage, EncodesOnlyWhatARunningInstanceTakes) {
    const std::string big(LaunchArgument::maximumLength - 1, 'x');
    EXPECT_FALSE(HandOffMessage::encode({"Song.wav"})) << "relative names are resolved before";
    EXPECT_FALSE(HandOffMessage::encode({""}));
    // The explicit length keeps the NUL and the b; built from the literal alone, the string would
    // end after "/a".
    EXPECT_FALSE(HandOffMessage::encode({std::string("/a\0b", 4)}));
    // One byte over the limit: the slash, maximumLength - 1 letters and one more.
    EXPECT_FALSE(HandOffMessage::encode({"/" + big + "x"}));
    EXPECT_FALSE(
        HandOffMessage::encode(std::vector<std::string>(HandOffMessage::maximumArguments + 1, "-v")));
    // Each of the 40 arguments has a permitted length; it is their sum that is refused.
    EXPECT_FALSE(HandOffMessage::encode(std::vector<std::string>(40, "/" + big))) << "beyond the size bound";
    // The limit itself is still accepted; the check above goes one past it.
    EXPECT_TRUE(HandOffMessage::encode(std::vector<std::string>(HandOffMessage::maximumArguments, "-v")));
}

TEST(LaunchArgument, KindsAndResolution) {
    using Kind = LaunchArgument::Kind;
    const std::vector<std::pair<std::string, Kind>> cases{
        {"-v", Kind::option},
        {"/music/a.wav", Kind::absolutePath},
        {"/odd://name.wav", Kind::absolutePath},
        {"https://x/a", Kind::url},
        {"file:a.wav", Kind::url},
        {"a.wav", Kind::relativePath},
        {"../a.wav", Kind::relativePath},
        {"", Kind::unusable},
        {std::string("/a\0b", 4), Kind::unusable},
        {std::string(LaunchArgument::maximumLength + 1, 'a'), Kind::unusable}};
    for (const auto& [argument, kind] : cases)
        EXPECT_EQ(LaunchArgument::kindOf(argument), kind) << argument.substr(0, 40);
    // The folder is put before a relative path; a URL and an option come back unchanged.
    EXPECT_EQ(LaunchArgument::resolved("takes/a.wav", "/home/me"), "/home/me/takes/a.wav");
    EXPECT_EQ(LaunchArgument::resolved("https://x/a", "/home/me"), "https://x/a");
    EXPECT_EQ(LaunchArgument::resolved("-v", "/home/me"), "-v");
}

} // namespace

// Options end at "--": after it every argument is a file, made absolute so that neither this start
// nor the window it hands them to takes one for an option or a URL.
TEST(LaunchArgument, AfterTheDoubleDashEveryArgumentIsAFile) {
    const std::vector<std::string> arguments{"song.wav", "--", "--help", "/abs/--help", "a://b", "--", "-x"};
    EXPECT_EQ(LaunchArgument::operands(arguments, "/work"),
              (std::vector<std::string>{"song.wav", "/work/--help", "/abs/--help", "/work/a://b", "/work/--",
                                        "/work/-x"}));
    for (const auto& file : LaunchArgument::operands(arguments, "/work"))
        EXPECT_NE(LaunchArgument::kindOf(file), LaunchArgument::Kind::option) << file;
    EXPECT_EQ(LaunchArgument::operands({"--version", "x.wav"}, "/work"),
              (std::vector<std::string>{"--version", "x.wav"}))
        << "without it, arguments stay as they are";
}
