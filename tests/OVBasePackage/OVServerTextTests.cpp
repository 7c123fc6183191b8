#include "OVBasePackage/Transcription/OVServerText.h"

#include "Foundation/JSON.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OVBasePackage;

// A reply may carry the key in any spelling JSON allows; the text shown of it holds it in none.
TEST(OVServerText, TheShownTextHoldsTheKeyInNoSpelling) {
    const std::string key = R"(k3y/"Se\c)";
    const std::vector<std::pair<std::string, std::string>> cases = {
        // A reply's error as its JSON writes it, and as it is shown.
        {R"("k3y/\"Se\\c")", "<redacted>"},
        {R"("k3y\/\"Se\\c")", "<redacted>"},
        {R"("\u006B\u0033\u0079\u002f\u0022\u0053\u0065\u005C\u0063")", "<redacted>"},
        {R"("bad key k\u00333y")", "bad key k33y"},
        {R"("k\u0033y/\"Se\\c!")", "<redacted>!"},
    };
    for (const auto& [written, shown] : cases) {
        const auto reply = Foundation::JSONSerialization::jsonObject(R"({"error":)" + written + "}");
        ASSERT_TRUE(reply) << written;
        EXPECT_EQ(serverMessage(reply->at("error").get<std::string>(), key), shown) << written;
    }
    EXPECT_EQ(withoutSecret("k3y/\"Se\\c as it stands", key), "<redacted> as it stands");
}

// A key travels in a header, so a reply may quote it as a URL, a form or a header would: percent-
// encoded, in another letter case, in base64 or base64url, alone or inside a longer encoded text.
TEST(OVServerText, TheShownTextHoldsTheKeyInNoEncoding) {
    const std::string key = "zK9/vQ+wLp3xT7mA";
    struct Case {
        std::string body;
        std::string shown;
        std::string secret = "zK9/vQ+wLp3xT7mA";
    };
    const std::vector<Case> cases = {
        {R"({"echo":"zK9%2FvQ%2BwLp3xT7mA"})", R"({"echo":"<redacted>"})"},
        {"bearer=zK9%2fvQ%2bwLp3xT7mA&x=1", "bearer=<redacted>&x=1"},
        {"%7A%4B%39%2F%76%51%2B%77%4C%70%33%78%54%37%6D%41", "<redacted>"},
        {"KEY ZK9/VQ+WLP3XT7MA, key zk9%2fvq%2bwlp3xt7ma", "KEY <redacted>, key <redacted>"},
        {R"(zK9\/vQ%2BwLp3xT7mA)", "<redacted>"},
        {R"({"auth":"eks5L3ZRK3dMcDN4VDdtQQ=="})", R"({"auth":"<redacted>"})"},
        {"token eks5L3ZRK3dMcDN4VDdtQQ.", "token <redacted>."},
        {"Basic dXNlcjp6SzkvdlErd0xwM3hUN21BIQ==", "Basic dXNlcjp<redacted>IQ=="},
        {"Wks5L1ZRK1dMUDNYVDdNQQ== ems5L3ZxK3dscDN4dDdtYQ==", "<redacted> <redacted>"},
        {"eks5L3ZRK3dMcDN4VDdtQX5- and eks5L3ZRK3dMcDN4VDdtQX5%2B", "<redacted> and <redacted>",
         "zK9/vQ+wLp3xT7mA~~"},
        {"QmVhcmVyIHpLOS92USt3THAzeFQ3bUF-IQ", "QmVhcmVyIH<redacted>IQ", "zK9/vQ+wLp3xT7mA~"},
        {"q=my+pass+phrase", "q=<redacted>", "my pass phrase"},
        {"key zK9/vQ wLp3xT7mA as a form reads it", "key <redacted> as a form reads it"},
        {"zK9/vQ+wLp3x and eks5L3ZRK3dM are pieces", "zK9/vQ+wLp3x and eks5L3ZRK3dM are pieces"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(serverMessage(item.body, item.secret), item.shown) << item.body;
        EXPECT_EQ(withoutSecret(item.body, item.secret).find("<redacted>") != std::string::npos,
                  item.shown.find("<redacted>") != std::string::npos)
            << item.body;
    }
    // Redacted before it is shortened: a key across the cut leaves none of itself.
    const std::string shown = serverMessage(std::string(295, 'a') + "zK9%2FvQ%2BwLp3xT7mA", key);
    EXPECT_EQ(shown, std::string(295, 'a') + "<r…");
}

// The controls that reorder text are shown written out, where they stood, and reorder nothing; other
// characters of the same blocks stay as they are.
TEST(OVServerText, BidirectionalControlsAreShownInert) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\u202Egnp.exe", "<U+202E>gnp.exe"},
        {"a\u202Ab\u202Bc\u202Cd\u202De", "a<U+202A>b<U+202B>c<U+202C>d<U+202D>e"},
        {"\u2066\u2067\u2068\u2069", "<U+2066><U+2067><U+2068><U+2069>"},
        {"mark\u200E\u200F\u061C", "mark<U+200E><U+200F><U+061C>"},
        {"dash \u2014, zero width \u200B, joiner \u200D, \u2065, \u206A, Arabic \u061B",
         "dash \u2014, zero width \u200B, joiner \u200D, \u2065, \u206A, Arabic \u061B"},
        {"cut \xE2\x80", "cut \xE2\x80"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(withoutSecret(text, "zK9/vQ+wLp3xT7mA"), shown) << text;
        EXPECT_EQ(serverMessage(text, "zK9/vQ+wLp3xT7mA"), shown) << text;
    }
}
