#pragma once

#include "platform/bytes/Bytes.h"

#include <string>

// A multipart/form-data body, byte for byte: text parts, file parts and the closing delimiter.
class ByteArrayPost {
public:
    static constexpr const char* BOUNDARY = "--------QorStoryFacebook--------";

    ByteArrayPost();

    void writePostData(const std::string& name, const std::string& value);
    void writeFileData(const std::string& name, const std::string& filename, const wk::Bytes& data,
                       const std::string& contentType = "application/octet-stream");
    void close();
    // The body, its read position at 0.
    wk::Bytes& getPostData();

    std::string boundary = BOUNDARY;

protected:
    void writeLineBreak();
    void writeQuotationMark();
    void writeDoubleDash();
    void writeBoundary();
    // One byte per character: the low 8 bits of each character code.
    void writeLowBytes(const std::string& utf8);

private:
    wk::Bytes postData_;
};
