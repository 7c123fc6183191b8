#include "OVBasePackage/Transcription/OVServerText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OVBasePackage;

// A reply may carry the key in any spelling JSON allows, in JSON or in broken JSON; the log line
// shows the text decoded and never the key.
TEST(OVServerText, TheLoggedBodyHoldsTheKeyInNoSpelling) {
    const std::string key = R"(k3y/"Se\c)";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"echo":"k3y/\"Se\\c"})", R"({"echo":"<redacted>"})"},
        {R"({"echo":"k3y\/\"Se\\c"})", R"({"echo":"<redacted>"})"},
        {R"(unauthorized: k3y\/"Se\\c)", "unauthorized: <redacted>"},
        {R"({"echo":"\u006B\u0033\u0079\u002f\u0022\u0053\u0065\u005C\u0063"})", R"({"echo":"<redacted>"})"},
        {R"({"error":"bad key k\u00333y"})", R"({"error":"bad key k33y"})"},
        {R"({"error":"k\u0033y/\"Se\\c!"})", R"({"error":"<redacted>!"})"},
        {"k3y/\"Se\\c as it stands", "<redacted> as it stands"},
        {R"(half a pair \uD83D, a pair \uD83C\uDFB5, a tab\t)",
         "half a pair \\uD83D, a pair \U0001F3B5, a tab "},
    };
    for (const auto& [body, logged] : cases) {
        EXPECT_EQ(loggedReplyBody(body, key), logged) << body;
    }
}

// A key travels in a header, so a reply may quote it as a URL, a form or a header would: percent-
// encoded, in another letter case, in base64 or base64url, alone or inside a longer encoded text.
TEST(OVServerText, TheLoggedBodyHoldsTheKeyInNoEncoding) {
    const std::string key = "zK9/vQ+wLp3xT7mA";
    struct Case {
        std::string body;
        std::string logged;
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
        EXPECT_EQ(loggedReplyBody(item.body, item.secret), item.logged) << item.body;
        EXPECT_EQ(withoutSecret(item.body, item.secret).find("<redacted>") != std::string::npos,
                  item.logged.find("<redacted>") != std::string::npos)
            << item.body;
    }
    // Redacted before it is shortened: a key across the cut leaves none of itself.
    const std::string logged = loggedReplyBody(std::string(395, 'a') + "zK9%2FvQ%2BwLp3xT7mA", key);
    EXPECT_EQ(logged, std::string(395, 'a') + "<r…");
}
