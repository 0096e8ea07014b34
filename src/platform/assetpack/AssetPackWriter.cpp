/*
 * Collects named byte blocks in memory and writes them as one pack: magic, count, index, then
 * data. Both add functions end in the same name checks, and write computes all offsets before any
 * output, so index and data must follow the same entry order. The target path is replaced only
 * after the temporary file has been written in full.
 */
#include "platform/assetpack/AssetPackWriter.h"

#include "platform/assetpack/AssetPackFormat.h"
#include "platform/core/PlatformError.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unordered_set>

namespace wk {

namespace {

void putNumber(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    // Lowest byte first: 0x0102 in two bytes becomes 02 01.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

void AssetPackWriter::add(const std::string& name, std::vector<std::uint8_t> bytes) {
    if (!assetpack_format::isValidName(name)) {
        throw PlatformError("invalid asset pack entry name \"" + name + "\"");
    }
    for (const Entry& e : entries_) {
        if (e.name == name) throw PlatformError("asset pack entry \"" + name + "\" added twice");
    }
    entries_.push_back({name, std::move(bytes)});
}

void AssetPackWriter::addFile(const std::string& name, const std::string& filePath) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) throw PlatformError("cannot read \"" + filePath + "\" for the asset pack");
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw PlatformError("cannot read \"" + filePath + "\" for the asset pack");
    add(name, std::move(bytes));
}

void AssetPackWriter::write(const std::string& path) const {
    std::vector<std::uint8_t> index;
    index.insert(index.end(), assetpack_format::kMagic.begin(), assetpack_format::kMagic.end());
    putNumber(index, entries_.size(), 4);
    std::uint64_t indexSize = index.size();
    // Two bytes of name length, the name, then two 8-byte numbers. One entry "a.png" gives 12 + 2
    // + 5 + 16 = 35, the offset where its data starts.
    for (const Entry& e : entries_) indexSize += 2 + e.name.size() + 16;

    std::uint64_t offset = indexSize;
    for (const Entry& e : entries_) {
        putNumber(index, e.name.size(), 2);
        index.insert(index.end(), e.name.begin(), e.name.end());
        putNumber(index, offset, 8);
        putNumber(index, e.bytes.size(), 8);
        offset += e.bytes.size();
    }

    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw PlatformError("cannot write asset pack \"" + temp + "\"");
        out.write(reinterpret_cast<const char*>(index.data()), static_cast<std::streamsize>(index.size()));
        for (const Entry& e : entries_) {
            out.write(reinterpret_cast<const char*>(e.bytes.data()), static_cast<std::streamsize>(e.bytes.size()));
        }
        out.flush();
        // Stream errors stick, so one check after the flush covers the earlier writes too.
        if (!out) {
            std::remove(temp.c_str());
            throw PlatformError("cannot write asset pack \"" + temp + "\"");
        }
    }
    // The inner scope has closed the stream by now, so the renamed file is complete.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        throw PlatformError("cannot move asset pack into place at \"" + path + "\"");
    }
}

}  // namespace wk
