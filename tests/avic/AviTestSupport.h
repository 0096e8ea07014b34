/*
 * Helpers that make repeatable test pictures, read little-endian numbers and codes out of byte
 * vectors, and run command-line tools. The ffprobe and ffmpeg helpers both go through runCommand,
 * which gathers their output and exit status, so a test can write a file and then compare what the
 * tools say about it.
 */
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/bytes/Bytes.h"
#include "platform/image/Image.h"

namespace wktest {

// An opaque picture whose content (and so its JPEG length) follows the seed.
inline std::unique_ptr<wk::Image> patternImage(int w, int h, std::uint32_t seed) {
    auto img = std::make_unique<wk::Image>(w, h, false, 0xFF000000u);
    // The odd factor spreads neighbouring seeds apart and the 1 keeps seed 0 from starting at
    // zero; unsigned overflow simply wraps.
    std::uint32_t s = seed * 2654435761u + 1;
    std::uint32_t* p = img->mutablePixels();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            const std::uint32_t r = (x * 255 / w) & 0xFF;
            const std::uint32_t g = (y * 255 / h) & 0xFF;
            // The noise sets how well the picture compresses: seeds divisible by 7 keep four bits
            // of it, 0 to 15, the others six, 0 to 63.
            const std::uint32_t b = (s >> 24) & (seed % 7 == 0 ? 0x0F : 0x3F);
            p[y * w + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    // The pixels were written through the raw pointer, so the image is told about the change
    // afterwards.
    img->markChanged();
    return img;
}

// Needs at + 3 to lie inside v. The bytes are widened before the shift so that a high top byte
// can't run into a sign bit.
inline std::uint32_t u32At(const std::vector<std::uint8_t>& v, std::size_t at) {
    return std::uint32_t(v[at]) | (std::uint32_t(v[at + 1]) << 8) | (std::uint32_t(v[at + 2]) << 16) |
           (std::uint32_t(v[at + 3]) << 24);
}

inline std::string codeAt(const std::vector<std::uint8_t>& v, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(v.data() + at), 4);
}

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct CommandResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};

inline CommandResult runCommand(const std::string& command) {
    CommandResult r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    // This is a wait status, not the bare exit code: on Linux an exit with 1 reads as 256, though
    // 0 still means success.
    r.status = ::pclose(pipe);
    return r;
}

inline bool haveTool(const std::string& tool) { return runCommand("command -v " + tool).status == 0; }

// ffprobe's view of a video file's first stream: "codec,width,height,rate,frames".
inline std::string probeVideo(const std::string& path) {
    // The path stands in single quotes, so it must not contain one. Error text is merged into the
    // output and would make a comparison with the expected line fail.
    const CommandResult r = runCommand(
        "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
        "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0 '" +
        path + "'");
    std::string out = r.output;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// What ffmpeg prints while decoding every frame of the file (nothing for a sound file).
inline CommandResult decodeAllFrames(const std::string& path) {
    return runCommand("ffmpeg -nostdin -v error -i '" + path + "' -f null -");
}

}  // namespace wktest
