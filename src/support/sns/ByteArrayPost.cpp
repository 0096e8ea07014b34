/*
 * Builds a multipart/form-data body by appending to one byte buffer. A part is a delimiter line,
 * its headers, an empty line, the content and a line break, so the next delimiter starts on a line
 * of its own. Write the parts first, then call close() once for the final delimiter, and
 * getPostData() hands out that same buffer for sending.
 */
#include "support/sns/ByteArrayPost.h"

ByteArrayPost::ByteArrayPost() { postData_.setEndian(wk::Endian::Big); }

void ByteArrayPost::writeLineBreak() {
    postData_.writeU8(0x0D);
    postData_.writeU8(0x0A);
}

void ByteArrayPost::writeQuotationMark() { postData_.writeU8(0x22); }

void ByteArrayPost::writeDoubleDash() { postData_.writeUTFBytes("--"); }

void ByteArrayPost::writeBoundary() {
    writeDoubleDash();
    postData_.writeUTFBytes(boundary);
}

// For example, bytes C3 A9 decode as (0x03 << 6) | 0x29 = 0xE9 and are written as the single byte
// E9. Codes above 0xFF lose their upper bits: U+20AC is written as AC.
void ByteArrayPost::writeLowBytes(const std::string& utf8) {
    // Decode each character and keep its code's low byte; a stray byte stands for itself.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t code = c;
        std::size_t n = 1;
        if (c >= 0xC0 && c < 0xE0) n = 2, code = c & 0x1F;
        else if (c >= 0xE0 && c < 0xF0) n = 3, code = c & 0x0F;
        else if (c >= 0xF0 && c < 0xF8) n = 4, code = c & 0x07;
        // A lead byte whose sequence would run past the end of the text takes the else branch, so
        // nothing is read out of range and the loop moves on by one byte.
        if (n > 1 && i + n <= utf8.size()) {
            for (std::size_t k = 1; k < n; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        } else {
            n = 1;
            code = c;
        }
        postData_.writeU8(static_cast<std::uint8_t>(code & 0xFF));
        i += n;
    }
}

void ByteArrayPost::writePostData(const std::string& name, const std::string& value) {
    writeBoundary();
    writeLineBreak();
    postData_.writeUTFBytes("Content-Disposition: form-data; name=");
    writeQuotationMark();
    writeLowBytes(name);
    writeQuotationMark();
    writeLineBreak();
    // The second break in a row makes the empty line that ends the part's headers.
    writeLineBreak();
    postData_.writeUTFBytes(value);
    writeLineBreak();
}

void ByteArrayPost::writeFileData(const std::string& name, const std::string& filename, const wk::Bytes& data,
                                  const std::string& contentType) {
    writeBoundary();
    writeLineBreak();
    postData_.writeUTFBytes("Content-Disposition: form-data; name=");
    writeQuotationMark();
    postData_.writeUTFBytes(name);
    writeQuotationMark();
    postData_.writeUTFBytes("; filename=");
    writeQuotationMark();
    postData_.writeUTFBytes(filename);
    writeQuotationMark();
    writeLineBreak();
    postData_.writeUTFBytes("Content-Type: ");
    postData_.writeUTFBytes(contentType.empty() ? std::string("application/octet-stream") : contentType);
    writeLineBreak();
    writeLineBreak();
    postData_.writeBytes(data);
    writeLineBreak();
}

void ByteArrayPost::close() {
    writeBoundary();
    // Dashes after the boundary as well as before it mark the end of the whole body.
    writeDoubleDash();
    writeLineBreak();
}

wk::Bytes& ByteArrayPost::getPostData() {
    postData_.setPosition(0);
    return postData_;
}
