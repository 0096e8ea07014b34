// JPEG-XR lives apart from the other codecs: jxrlib's headers bring many macros.
#include "platform/image/ImageCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <JXRGlue.h>

#include "platform/core/PlatformError.h"

namespace wk {

namespace {

// Does the actual decoding and runs in the child process started by decodeJpegXr. The lambda
// always throws; its return type only lets each failing step be written as one return statement.
std::unique_ptr<Image> decodeJpegXrHere(std::span<const std::uint8_t> bytes, const std::string& name) {
    auto fail = [&name](const std::string& what) -> std::unique_ptr<Image> {
        throw PlatformError("cannot decode image \"" + name + "\": " + what);
    };
    if (bytes.size() < 16) return fail("broken JPEG-XR (too short)");
    // jxrlib reads through a mutable stream, so it gets its own copy.
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    WMPStream* stream = nullptr;
    PKImageDecode* decoder = nullptr;
    if (CreateWS_Memory(&stream, data.data(), data.size()) != WMP_errSuccess) return fail("stream setup failed");
    if (PKImageDecode_Create_WMP(&decoder) != WMP_errSuccess) {
        stream->Close(&stream);
        return fail("decoder setup failed");
    }
    // Holds references, so it sees the pointers as they are on leaving. The decoder is released
    // before the stream it reads from, and data, declared earlier, is still alive while both are
    // closed.
    struct Release {
        PKImageDecode*& d;
        WMPStream*& s;
        ~Release() {
            if (d) d->Release(&d);
            if (s) s->Close(&s);
        }
    } release{decoder, stream};
    if (decoder->Initialize(decoder, stream) != WMP_errSuccess) return fail("broken JPEG-XR header");
    I32 w = 0, h = 0;
    if (decoder->GetSize(decoder, &w, &h) != WMP_errSuccess) return fail("broken JPEG-XR header");
    // Comes before the pixel buffer and the Image are allocated, so a header with huge dimensions
    // costs no memory.
    ImageCodec::checkDecodeSize(name, w, h);
    PKPixelFormatGUID format;
    decoder->GetPixelFormat(decoder, &format);
    const bool alpha = IsEqualGUID(format, GUID_PKPixelFormat32bppBGRA) != 0;
    // The unpacking loop below understands only 3-byte BGR and 4-byte BGRA, so anything else is
    // refused rather than misread.
    if (!alpha && IsEqualGUID(format, GUID_PKPixelFormat24bppBGR) == 0) return fail("unsupported JPEG-XR pixel format");
    // The alpha plane is decoded only when asked for.
    decoder->WMP.wmiSCP.uAlphaMode = alpha ? 2 : 0;
    const std::size_t channels = alpha ? 4 : 3;
    // jxrlib writes whole macroblock rows: room for 16-pixel multiples.
    const std::size_t paddedH = (static_cast<std::size_t>(h) + 15) / 16 * 16;
    // Rounds up to the next multiple of 16: a width of 100 gives 112, hence a stride of 448 bytes
    // with alpha, and a height of 17 gives 32 rows. The rectangle passed to Copy keeps the true
    // size.
    const std::size_t paddedW = (static_cast<std::size_t>(w) + 15) / 16 * 16;
    const std::size_t stride = paddedW * channels;
    std::vector<std::uint8_t> pixels(stride * paddedH);
    PKRect rect{0, 0, w, h};
    if (decoder->Copy(decoder, &rect, pixels.data(), static_cast<U32>(stride)) != WMP_errSuccess)
        return fail("broken JPEG-XR data");
    auto image = std::make_unique<Image>(w, h, alpha, 0xFF000000u);
    std::uint32_t* out = image->mutablePixels();
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * channels;
            const std::uint32_t a = alpha ? p[3] : 0xFFu;
            // Source rows are stride bytes apart and target rows w pixels apart, which drops the
            // padding. Bytes 30 20 10 80 become 0x80102030.
            out[static_cast<std::size_t>(y) * w + x] = (a << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
        }
    }
    return image;
}

// A pipe may deliver fewer bytes than asked for, so this loops until n have arrived. A call
// interrupted by a signal is repeated; end of file before n bytes counts as failure, and n = 0
// succeeds at once.
bool readAll(int fd, void* out, std::size_t n) {
    auto* p = static_cast<std::uint8_t*>(out);
    while (n > 0) {
        const ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

// The counterpart of readAll: write may accept only part of the data, so the rest is offered again
// until all is taken or an error occurs.
bool writeAll(int fd, const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Sent through the pipe as raw bytes, which works because both ends are the same program and share
// the layout. Width 0 can serve as the error mark since checkDecodeSize refuses empty images.
struct Header {
    std::int32_t width = 0;   // 0: an error message follows, of length height
    std::int32_t height = 0;
    std::int32_t alpha = 0;
};

}  // namespace

// jxrlib asserts, and may crash, on hostile streams. Pictures arrive from the forum, so the
// decoding runs in a child process that hands back the pixels through a pipe.
std::unique_ptr<Image> ImageCodec::decodeJpegXr(std::span<const std::uint8_t> bytes, const std::string& name) {
    int fds[2];
    // Close-on-exec keeps the pipe out of programs started elsewhere in the process. A copy of the
    // write end held by one of them would stop the parent from seeing end of file.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw PlatformError("cannot decode image \"" + name + "\": no pipe");
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw PlatformError("cannot decode image \"" + name + "\": no process");
    }
    // The child sends a header followed by pixels or by an error text, and then leaves through
    // _exit. Returning instead would run the caller's code a second time, and a normal exit would
    // run exit handlers and flush stdio buffers copied from the parent.
    if (pid == 0) {
        ::close(fds[0]);
        // jxrlib talks on the error stream about tags it does not know.
        if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) ::dup2(null, 2);
        Header h;
        try {
            const auto img = decodeJpegXrHere(bytes, name);
            h = {img->width(), img->height(), img->transparent() ? 1 : 0};
            writeAll(fds[1], &h, sizeof h);
            writeAll(fds[1], img->pixels(), static_cast<std::size_t>(h.width) * h.height * 4);
        } catch (const std::exception& e) {
            // The text already holds the full message with the image's name, so the parent throws
            // it unchanged.
            const std::string msg = e.what();
            h = {0, static_cast<std::int32_t>(msg.size()), 0};
            writeAll(fds[1], &h, sizeof h);
            writeAll(fds[1], msg.data(), msg.size());
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    Header h;
    std::unique_ptr<Image> image;
    std::string error;
    // The parent has closed its own write end, so a child that dies early shows up as end of file
    // here instead of a read that waits forever.
    if (!readAll(fds[0], &h, sizeof h)) {
        error = "cannot decode image \"" + name + "\": broken JPEG-XR data";
    } else if (h.width == 0) {
        // The length comes from the child, so it is bounded before memory is sized by it. A longer
        // message is cut to its first 4096 bytes.
        error.resize(static_cast<std::size_t>(std::clamp(h.height, 0, 4096)));
        if (!readAll(fds[0], error.data(), error.size())) error = "cannot decode image \"" + name + "\": broken JPEG-XR data";
    } else {
        // Errors are caught and stored, not thrown on the spot, so that the pipe is closed and the
        // child is waited for before the method throws.
        try {
            // Checks the size again on this side, since the numbers arrived through the pipe; a
            // negative width ends here too.
            checkDecodeSize(name, h.width, h.height);
            image = std::make_unique<Image>(h.width, h.height, h.alpha != 0, 0);
            if (!readAll(fds[0], image->mutablePixels(), static_cast<std::size_t>(h.width) * h.height * 4)) {
                // Dropping the half-filled image makes the null test at the end cover this failure
                // as well.
                image.reset();
                error = "cannot decode image \"" + name + "\": broken JPEG-XR data";
            }
        } catch (const PlatformError& e) {
            error = e.what();
        }
    }
    ::close(fds[0]);
    // Waiting must follow the reading: pixel data is usually larger than the pipe's buffer, so the
    // child would block in write while the parent blocked here. The exit status is collected but
    // not examined; success is judged by the bytes received.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!image) throw PlatformError(error);
    return image;
}

int ImageCodec::jpegXrQuantizationForWidth(int width) {
    // The 64-bit product cannot overflow for any int width. A width of 17 gives 255 / 256 = 0,
    // raised to 1; 100 gives 5; from 4352 on the result stays at 255. Zero and negative widths
    // give 1.
    return std::clamp(static_cast<int>((15LL * (width > 0 ? width : 0)) / 256), 1, 255);
}

// Repacks the pixels to bytes, lets jxrlib write into a preallocated memory stream, then works out
// how much of that buffer holds the file.
std::vector<std::uint8_t> ImageCodec::encodeJpegXr(const Image& image, int quantization) {
    if (image.width() == 0 || image.height() == 0) throw PlatformError("cannot encode an empty image as JPEG-XR");
    const int w = image.width(), h = image.height();
    const bool alpha = image.transparent();

    // Pixels in the byte order jxrlib takes: BGRA, or BGR for opaque images.
    const std::size_t channels = alpha ? 4 : 3;
    // The byte order is built by shifts, so it is the same on either endianness: 0x80102030 is
    // stored as 30 20 10 80, or as 30 20 10 for an opaque image.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * channels);
    const std::uint32_t* p = image.pixels();
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
        std::uint8_t* d = pixels.data() + i * channels;
        d[0] = static_cast<std::uint8_t>(p[i]);
        d[1] = static_cast<std::uint8_t>(p[i] >> 8);
        d[2] = static_cast<std::uint8_t>(p[i] >> 16);
        if (alpha) d[3] = static_cast<std::uint8_t>(p[i] >> 24);
    }

    // The coded stream never exceeds the raw pixels by much; the memory stream needs a bound.
    std::vector<std::uint8_t> out(pixels.size() * 2 + 65536);
    WMPStream* stream = nullptr;
    PKImageEncode* encoder = nullptr;
    auto fail = [&](const char* step) -> std::vector<std::uint8_t> {
        if (encoder) encoder->Release(&encoder);
        else if (stream) stream->Close(&stream);
        throw PlatformError(std::string("cannot encode JPEG-XR: ") + step + " failed");
    };
    if (CreateWS_Memory(&stream, out.data(), out.size()) != WMP_errSuccess) return fail("stream setup");
    if (PKImageEncode_Create_WMP(&encoder) != WMP_errSuccess) return fail("encoder setup");

    CWMIStrCodecParam params;
    // Fields not set below are left at zero.
    std::memset(&params, 0, sizeof params);
    params.bVerbose = FALSE;
    params.cfColorFormat = YUV_444;
    params.bdBitDepth = BD_LONG;
    params.bfBitstreamFormat = FREQUENCY;
    params.bProgressiveMode = TRUE;
    params.olOverlap = OL_ONE;
    params.sbSubband = SB_ALL;
    params.uAlphaMode = alpha ? 2 : 0;
    params.uiDefaultQPIndex = static_cast<U8>(std::clamp(quantization, 1, 255));
    params.uiDefaultQPIndexAlpha = params.uiDefaultQPIndex;

    if (encoder->Initialize(encoder, stream, &params, sizeof params) != WMP_errSuccess) return fail("initialise");
    // The encoder holds a separate parameter block for the alpha plane, so the quantization is
    // given to that one too and alpha is coded as coarsely as colour.
    if (alpha) encoder->WMP.wmiSCP_Alpha.uiDefaultQPIndex = params.uiDefaultQPIndex;
    if (encoder->SetPixelFormat(encoder, alpha ? GUID_PKPixelFormat32bppBGRA : GUID_PKPixelFormat24bppBGR) !=
        WMP_errSuccess)
        return fail("pixel format");
    if (encoder->SetSize(encoder, w, h) != WMP_errSuccess) return fail("size");
    if (encoder->SetResolution(encoder, 96.0f, 96.0f) != WMP_errSuccess) return fail("resolution");
    // Rows are packed without padding, so the stride is exactly w * channels.
    if (encoder->WritePixels(encoder, static_cast<U32>(h), pixels.data(), static_cast<U32>(w * channels)) !=
        WMP_errSuccess)
        return fail("write");
    // The container is written after the coded data, so the stream's position is not its end.
    size_t written = 0;
    if (stream->GetPos(stream, &written) != WMP_errSuccess) return fail("size query");
    // Takes the furthest end among the stream position, the coded image and the alpha plane. With
    // the position at 190, an image at offset 200 of 1000 bytes and alpha at 1200 of 300 bytes,
    // the file is 1500 bytes long. These values must be read before the encoder is released.
    written = std::max<size_t>(written, static_cast<size_t>(encoder->WMP.nOffImage + encoder->WMP.nCbImage));
    if (encoder->WMP.bHasAlpha)
        written = std::max<size_t>(written, static_cast<size_t>(encoder->WMP.nOffAlpha + encoder->WMP.nCbAlpha));
    // Without this test the resize below would lengthen the result with zero bytes instead of
    // cutting it.
    if (written > out.size()) return fail("size query");
    encoder->Release(&encoder);  // closes the stream too
    out.resize(written);
    return out;
}

}  // namespace wk
