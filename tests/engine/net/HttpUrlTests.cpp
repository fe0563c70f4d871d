#include "engine/net/HttpUrl.h"

#include <gtest/gtest.h>

namespace furnish::net {
namespace {

TEST(HttpUrl, KeepsHostAndPathAndDropsCredentialsAndQuery) {
    struct Case {
        const char* url;
        const char* described;
    };
    const Case cases[] = {
        {"https://example.com", "https://example.com/"},
        {"HTTP://Example.COM:8080/a/b?key=secret#frag", "http://example.com:8080/a/b"},
        {"https://user:secret@host.test/path?api_key=123", "https://host.test/path"},
        {"https://host.test?only=query", "https://host.test/"},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(DescribeUrl(each.url), each.described) << each.url;
    }
}

TEST(HttpUrl, RefusesAnythingButHttpAndHttpsWithAHost) {
    for (const char* url : {"", "ftp://host/file", "file:///etc/passwd", "javascript:alert(1)", "https://",
                            "https://:80/", "https://user@/", "https://ho st/", "example.com/path"}) {
        EXPECT_FALSE(ParseHttpUrl(url)) << url;
        // What is described for a refused address never repeats its text.
        EXPECT_EQ(DescribeUrl(url).find(url[0] ? url : "\x01"), std::string::npos) << url;
    }
}

} // namespace
} // namespace furnish::net
