/*
 * Compares the multipart bodies built by ByteArrayPost with texts written out in full. Text and
 * file parts are appended in call order, close adds the final delimiter, and getPostData hands
 * back the buffer. The expected strings show where the encoding of a name differs between text
 * parts and file parts.
 */
#include "support/sns/ByteArrayPost.h"

#include <gtest/gtest.h>

namespace {

std::string text(wk::Bytes& b) { return std::string(b.vector().begin(), b.vector().end()); }

TEST(ByteArrayPost, PartsByteForByte) {
    ByteArrayPost post;
    post.writePostData("access_token", "tok");
    post.writePostData("caption", "");
    wk::Bytes data(std::vector<std::uint8_t>{0xFF, 0xD8, 0x00, 0x0D, 0x0A});
    data.setPosition(3);  // the whole buffer goes, whatever its position
    post.writeFileData("source", "Qor_Story_3D_wanderkite.jpeg", data, "image/jpeg");
    post.close();
    // Each part opens with this delimiter line, and close writes it once more with two dashes
    // after it.
    const std::string d = "----------QorStoryFacebook--------";
    // An empty caption still gets its part, with nothing between the blank line and the next
    // delimiter. The file bytes are built with an explicit length of 5, since the zero byte would
    // otherwise end the string early.
    const std::string expected = d + "\r\nContent-Disposition: form-data; name=\"access_token\"\r\n\r\ntok\r\n" + d +
                                 "\r\nContent-Disposition: form-data; name=\"caption\"\r\n\r\n\r\n" + d +
                                 "\r\nContent-Disposition: form-data; name=\"source\"; filename=\"Qor_Story_3D_wanderkite.jpeg\"\r\n"
                                 "Content-Type: image/jpeg\r\n\r\n" +
                                 std::string("\xFF\xD8\x00\r\n", 5) + "\r\n" + d + "--\r\n";
    wk::Bytes& body = post.getPostData();
    // The buffer comes back rewound, so a reader starts at the first byte.
    EXPECT_EQ(body.position(), 0u);
    EXPECT_EQ(text(body), expected);
}

TEST(ByteArrayPost, NamesAndValuesAsTheirBytes) {
    struct Case {
        std::string name, value, expectedName;
    };
    const Case cases[] = {
        {"caption", "h\xC3\xA9llo", "caption"},      // values are UTF-8
        {"n\xC3\xA9", "v", "n\xE9"},                 // text part names: one byte per character
        {"\xE2\x82\xAC", "v", "\xAC"},               // the low 8 bits of U+20AC
    };
    for (const Case& c : cases) {
        ByteArrayPost post;
        post.writePostData(c.name, c.value);
        // There is no closing delimiter here, because close was not called.
        const std::string expected = "----------QorStoryFacebook--------\r\nContent-Disposition: form-data; name=\"" +
                                     c.expectedName + "\"\r\n\r\n" + c.value + "\r\n";
        EXPECT_EQ(text(post.getPostData()), expected) << c.name;
    }
    ByteArrayPost file;
    // Unlike a text part, a file part keeps its name in UTF-8. An empty type becomes
    // application/octet-stream.
    file.writeFileData("f\xC3\xA9", "n.bin", wk::Bytes(), "");
    EXPECT_NE(text(file.getPostData()).find("name=\"f\xC3\xA9\"; filename=\"n.bin\"\r\nContent-Type: application/octet-stream"),
              std::string::npos);
}

}  // namespace
