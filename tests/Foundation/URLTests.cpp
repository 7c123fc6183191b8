#include "Foundation/URL.h"

#include <gtest/gtest.h>

using namespace Foundation;

TEST(URL, FileURLsEncodeAndSplitTheirPath) {
    const URL url = URL::fileURL("/home/me/My Song #1.wav");
    EXPECT_TRUE(url.isFileURL());
    EXPECT_EQ(url.absoluteString(), "file:///home/me/My%20Song%20%231.wav");
    EXPECT_EQ(url.lastPathComponent(), "My Song #1.wav");
    EXPECT_EQ(url.pathExtension(), "wav");
    EXPECT_EQ(url.deletingPathExtension().lastPathComponent(), "My Song #1");
    EXPECT_EQ(url.deletingLastPathComponent().path(), "/home/me");
    EXPECT_EQ(URL::fromString(url.absoluteString())->path(), url.path());
    EXPECT_EQ(URL::fileURL("/tmp/x", true).appendingPathComponent("a.mp3").path(), "/tmp/x/a.mp3");
}

TEST(URL, ParsesSchemesHostsAndQueries) {
    const auto url = URL::fromString("velmorapro://addFromPaste?My%20Track.wav");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "velmorapro");
    EXPECT_EQ(url->host(), "addFromPaste");
    EXPECT_EQ(url->query(), "My%20Track.wav");
    EXPECT_EQ(url->absoluteString(), "velmorapro://addFromPaste?My%20Track.wav");

    const auto web = URL::fromString("https://example.org:8443/transcribe/status?task_id=a%26b&x=1");
    ASSERT_TRUE(web);
    EXPECT_EQ(web->host(), "example.org");
    EXPECT_EQ(web->path(), "/transcribe/status");
    EXPECT_EQ(web->queryValue("task_id"), "a&b");
    EXPECT_EQ(web->absoluteString(), "https://example.org:8443/transcribe/status?task_id=a%26b&x=1");

    EXPECT_FALSE(URL::fromString(""));
    EXPECT_FALSE(URL::fromString("no scheme here"));
    EXPECT_FALSE(URL::fromString("file:///bad%zzescape"));
}

TEST(URL, PercentEncodingRoundTrips) {
    const std::string text = "a b/c?d=e&f%g\xC3\xA9";
    EXPECT_EQ(percentEncode(text), "a%20b%2Fc%3Fd%3De%26f%25g%C3%A9");
    EXPECT_EQ(percentDecode(percentEncode(text)), text);
    EXPECT_EQ(percentEncode("a/b c", URLCharacters::pathAllowed), "a/b%20c");
    EXPECT_FALSE(percentDecode("50%"));
}

TEST(URL, FileURLsNameOnlyLocalAbsolutePathsWithoutNulBytes) {
    for (const std::string& text :
         {std::string("file:Song.wav"), std::string("file:../Song.wav"),
          std::string("file://server/music/Song.wav"), std::string("file://me@/music/Song.wav"),
          std::string("file://:8080/music/Song.wav"), std::string("file:///music/a%00b.wav"),
          std::string("/music/a\0b.wav", 14), std::string("https://example.org/a%00b")}) {
        EXPECT_FALSE(URL::fromString(text)) << text;
    }
    EXPECT_EQ(URL::fromString("file://localhost/music/Song.wav")->path(), "/music/Song.wav");
    EXPECT_EQ(URL::fromString("file:/music/Song.wav")->path(), "/music/Song.wav");
    EXPECT_EQ(URL::fromString("file://")->path(), "/");
}
