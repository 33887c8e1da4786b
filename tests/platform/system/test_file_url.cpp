// File URLs: a path written as one blank-free, quote-free word and read
// back byte for byte, and the URLs that name no local file refused.
#include "platform/system/FileUrl.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

using namespace qlc;

TEST(FileUrl, EveryPathComesBackByteForByte)
{
    // The bytes 1 to 255 without the slash, 254 of them after "/all/". NUL is left out because no
    // path can hold it, and the slash because it separates names.
    const std::string everyByte = [] {
        std::string name = "/all/";
        for (int c = 1; c < 256; ++c)
            if (c != '/')
                name += static_cast<char>(c);
        return name;
    }();
    // Percent signs in a path are plain characters, so each has to be escaped itself: left as it
    // stands, "%20" would read back as a blank and "%2F" would be refused.
    const std::vector<std::string> paths = {
        "/tmp/x/it's my saver dir/Demo Landscapes.scr",
        "/home/anna/\"quoted\" and 'single'/a  b\tc.scr",
        "/100% sure/%20 is not a blank/%2F%00.scr",
        "/home/j\xc3\xb6rg/Gr\xc3\xbc\xc3\x9f"
        "e/\xe6\x97\xa5\xe6\x9c\xac.scr", // UTF-8
        "/latin1/\xe9t\xe9 \xff.scr", // not UTF-8
        "/shell/$HOME `id` !x \\n & ; | < > ( ) { } [ ] * ? ~ # =.scr",
        "/line\nbreak/and\rreturn.scr",
        everyByte,
        "/",
        "/plain/Demo_Landscapes-2.scr",
    };
    for (const std::string& path : paths) {
        const std::string url = FileUrlFromPath(path);
        // rfind from position 0 can match only at the start, so this is a prefix test. The check
        // below skips "file:" and allows no colon after it, so a colon in the path, as in
        // everyByte, has to arrive escaped.
        EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
        // Nothing a shell, or a reader that splits or wraps at blanks, would
        // change: only letters, digits and - . _ / : %.
        for (const char c : url.substr(5))
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-._/%", c))
                << url << ": '" << c << "'";
        EXPECT_TRUE(IsFileUrl(url));
        EXPECT_EQ(PathFromFileUrl(url), path) << url;
        EXPECT_EQ(PathFromFileArgument(url), path) << url;
    }
    // The round trip alone would accept any reversible escaping; these two fix the exact form,
    // with upper-case hex, %20 for a blank and plain names left untouched.
    EXPECT_EQ(FileUrlFromPath("/tmp/x/it's my saver dir/Demo Landscapes.scr"),
        "file:///tmp/x/it%27s%20my%20saver%20dir/Demo%20Landscapes.scr");
    EXPECT_EQ(FileUrlFromPath("/plain/Demo_Landscapes-2.scr"), "file:///plain/Demo_Landscapes-2.scr");
}

TEST(FileUrl, TheWaysOfWritingALocalFile)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "file:///home/me/a%20b.scr", "/home/me/a b.scr" },
        { "file://localhost/home/me/a%20b.scr", "/home/me/a b.scr" },
        { "FILE://LocalHost/home/me/x.scr", "/home/me/x.scr" },
        { "file:/home/me/x.scr", "/home/me/x.scr" },
        { "file:///home/me/%e6%97%a5.scr", "/home/me/\xe6\x97\xa5.scr" }, // lower-case hex
        { "file:///home/me/raw blank.scr", "/home/me/raw blank.scr" }, // unescaped bytes as they stand
        { "file:////double//slash", "//double//slash" },
    };
    for (const auto& [url, path] : cases)
        EXPECT_EQ(PathFromFileUrl(url), path) << url;
    // Anything else stands for itself.
    for (const std::string plain : { "/home/me/a%20b.scr", "relative.scr", "http://example.org/x.scr", "" })
        EXPECT_EQ(PathFromFileArgument(plain), plain);
}

TEST(FileUrl, WhatNamesNoLocalFileIsRefused)
{
    // The second text is a piece the error message must contain. A host that merely starts with
    // localhost is still foreign, and %2F is refused in either case because decoding it would add
    // a separator to the path.
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "file://server/home/me/x.scr", "host server" },
        { "file://localhost.example.org/x.scr", "host" },
        { "file://", "no absolute path" },
        { "file://localhost", "no absolute path" },
        { "file:", "no absolute path" },
        { "file:x.scr", "no absolute path" },
        { "file:///x.scr?size=2", "query" },
        { "file:///x.scr#top", "fragment" },
        { "file:///100%.scr", "two hexadecimal digits" },
        { "file:///a%2", "two hexadecimal digits" },
        { "file:///a%zz", "two hexadecimal digits" },
        { "file:///a%2Fb.scr", "slash" },
        { "file:///a%2fb.scr", "slash" },
        { "file:///a%00b.scr", "%00" },
    };
    for (const auto& [url, why] : cases) {
        try {
            const std::string path = PathFromFileArgument(url);
            // Reached only when nothing was thrown. It records a failure without leaving the loop,
            // so the remaining URLs are still tried.
            ADD_FAILURE() << url << " gave " << path;
        } catch (const FileUrlError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(url), std::string::npos) << message;
            EXPECT_NE(message.find(why), std::string::npos) << url << ": " << message;
        }
    }
}
