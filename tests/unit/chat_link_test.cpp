// Which clicked links in the conversation may be opened.
#include "messenger/chat_link.h"

#include <gtest/gtest.h>

namespace {

TEST(ChatLinkTest, OpensOnlyWebAndMailAddresses) {
    struct Case {
        const char* name;
        const char* link;
        bool openable;
    };
    const Case cases[] = {
        {"http", "http://example.com/page?a=1", true},
        {"https", "https://example.com/", true},
        {"mailto", "mailto:someone@example.com", true},
        {"scheme in capitals", "HTTP://EXAMPLE.COM", true},
        {"mixed case mailto", "MailTo:a@b.c", true},
        {"scheme alone", "http://", false},
        {"www without scheme", "www.example.com", false},
        {"file scheme", "file://C:/Windows/notepad.exe", false},
        {"program path", "C:\\Windows\\System32\\cmd.exe", false},
        {"ftp", "ftp://example.com/", false},
        {"scheme not at the start", " http://example.com", false},
        {"space after the address", "http://example.com calc.exe", false},
        {"line break inside", "http://example.com\r\ncalc", false},
        {"quote is allowed", "http://example.com/\"x\"", true},
        {"empty", "", false},
        {"almost a scheme", "https:/example.com", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsOpenableLink(c.link), c.openable);
    }
}

}  // namespace
