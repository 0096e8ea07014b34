/*
 * Turns PNG, JPEG and GIF bytes into Image pixels through libpng, libjpeg and giflib, and encodes
 * an Image as PNG or JPEG. A decode starts from the leading signature bytes, which pick the
 * format's decoder; that decoder reads the header, passes the size through one shared limit check,
 * and only then allocates the Image and fills it. The pixels are written as native 0xAARRGGBB
 * words, so the byte order asked of libpng and libjpeg depends on the machine's endianness. Errors
 * of the three C libraries all end as a PlatformError, and libjpeg's get there by a long jump back
 * into the calling method.
 */
#include "platform/image/ImageCodec.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "platform/core/PlatformError.h"

namespace wk {

namespace {

// Byte orders that read as 0xAARRGGBB words on this machine.
constexpr bool littleEndian = std::endian::native == std::endian::little;

// Being noreturn lets callers end a branch, or a whole non-void function, with this call and no
// return statement after it.
[[noreturn]] void fail(const std::string& name, const std::string& what) {
    throw PlatformError("cannot decode image \"" + name + "\": " + what);
}

// The sides are tested before the product, and the product is 64-bit, so w * h cannot overflow.
// The pixel limit is a separate bound: 8192 x 7812 is 63,995,904 pixels and passes, while 8192 x
// 7813 is 64,004,096 and is refused although both sides are allowed.
void checkSize(const std::string& name, std::int64_t w, std::int64_t h) {
    if (w <= 0 || h <= 0) fail(name, "empty image (" + std::to_string(w) + " x " + std::to_string(h) + ")");
    if (w > ImageCodec::maxSide || h > ImageCodec::maxSide || w * h > ImageCodec::maxPixels)
        fail(name, "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large (at most " +
                       std::to_string(ImageCodec::maxSide) + " per side and " +
                       std::to_string(ImageCodec::maxPixels) + " pixels)");
}

// ---- JPEG -----------------------------------------------------------------------------------

struct JpegError {
    // Must stay the first member: the callbacks get a pointer to this part from cinfo->err and
    // cast it to the whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

// libjpeg requires that error_exit does not return, and its default handler ends the process. The
// message is formatted before the jump because the code at the jump point destroys the codec
// object and then reports e->message.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Negative levels are warnings and the rest is trace output. Warnings other than the end-of-data
// one are dropped here without printing, so decoding goes on after them.
void jpegMessage(j_common_ptr cinfo, int level) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    // libjpeg pads a cut-off stream with grey and only warns; a cut file is an error here.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) e->truncated = true;
}

}  // namespace

// Gives the JPEG-XR decoder, which lives in another source file, the same limits and messages as
// the file-local checkSize.
void ImageCodec::checkDecodeSize(const std::string& name, std::int64_t w, std::int64_t h) { checkSize(name, w, h); }

// Each test checks the length before it touches the bytes, so empty or very short input falls
// through to Unknown.
ImageFormat ImageCodec::sniff(std::span<const std::uint8_t> b) {
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) return ImageFormat::Png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFormat::Jpeg;
    if (b.size() >= 6 && (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0))
        return ImageFormat::Gif;
    // "II" alone also begins little-endian TIFF files; the 0xBC after it is what tells JPEG-XR
    // apart.
    if (b.size() >= 4 && b[0] == 'I' && b[1] == 'I' && b[2] == 0xBC && b[3] <= 0x01) return ImageFormat::JpegXr;
    return ImageFormat::Unknown;
}

std::unique_ptr<Image> ImageCodec::decode(std::span<const std::uint8_t> bytes, const std::string& name) {
    switch (sniff(bytes)) {
        case ImageFormat::Png: return decodePng(bytes, name);
        case ImageFormat::Jpeg: return decodeJpeg(bytes, name);
        case ImageFormat::Gif: return decodeGif(bytes, name);
        case ImageFormat::JpegXr: return decodeJpegXr(bytes, name);
        case ImageFormat::Unknown: break;
    }
    // Reached only for Unknown. fail throws, so no return value is needed here.
    fail(name, "not a PNG, JPEG, GIF or JPEG-XR file");
}

// Uses libpng's simplified API in two steps: the first reads the header into img, the second
// converts the pixels to the format set in between and writes them straight into the new Image.
std::unique_ptr<Image> ImageCodec::decodePng(std::span<const std::uint8_t> bytes, const std::string& name) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    // Frees the decoder state on every way out, a refused size included.
    struct Release {
        png_image& image;
        ~Release() { png_image_free(&image); }
    } release{img};
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size()))
        fail(name, "broken PNG (" + std::string(img.message) + ")");
    checkSize(name, img.width, img.height);
    // Must be read before the next statement replaces img.format: until then the format describes
    // the file, afterwards it describes the wanted output. The flag decides whether the Image is
    // transparent, while the output has four bytes per pixel either way.
    const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    img.format = littleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    auto out = std::make_unique<Image>(static_cast<int>(img.width), static_cast<int>(img.height), alpha, 0);
    if (!png_image_finish_read(&img, nullptr, out->mutablePixels(), static_cast<png_int_32>(img.width * 4),
                               nullptr))
        fail(name, "broken PNG (" + std::string(img.message) + ")");
    out->markChanged();
    return out;
}

// Any libjpeg call after setjmp may jump back to it instead of returning. Grey and colour files
// are decoded straight into the Image's rows; CMYK files go through cmykRow and are converted by
// hand.
std::unique_ptr<Image> ImageCodec::decodeJpeg(std::span<const std::uint8_t> bytes, const std::string& name) {
    jpeg_decompress_struct cinfo;
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegMessage;
    // What the decode builds lives in memory set up before the jump point, so an error jump
    // finds it intact and its destructors release it.
    struct State {
        std::unique_ptr<Image> out;
        std::vector<std::uint8_t> cmykRow;
    };
    // A local changed between setjmp and longjmp has an indeterminate value after the jump. The
    // heap object's contents are not affected by that, and statePtr and the references to it are
    // not changed after setjmp.
    auto statePtr = std::make_unique<State>();
    State& st = *statePtr;
    std::unique_ptr<Image>& out = st.out;
    std::vector<std::uint8_t>& cmykRow = st.cmykRow;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        fail(name, std::string("broken JPEG (") + err.message + ")");
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Repeats checkSize's conditions so that the decoder can be destroyed before checkSize throws.
    // The two must agree: if this test refused a size that checkSize accepts, the code would go on
    // with a destroyed decoder.
    if (cinfo.image_width > static_cast<JDIMENSION>(maxSide) || cinfo.image_height > static_cast<JDIMENSION>(maxSide) ||
        std::int64_t(cinfo.image_width) * cinfo.image_height > maxPixels || cinfo.image_width == 0 ||
        cinfo.image_height == 0) {
        const auto w = cinfo.image_width, h = cinfo.image_height;
        jpeg_destroy_decompress(&cinfo);
        checkSize(name, w, h);
    }
    // libjpeg can turn YCCK into CMYK but neither of them into RGB, so both are requested as CMYK
    // and finished below. The output colour space has to be set after jpeg_read_header, which
    // fills in a default, and before jpeg_start_decompress.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : (littleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB);
    jpeg_start_decompress(&cinfo);
    out = std::make_unique<Image>(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                                  false, 0xFF000000u);
    if (cmyk) cmykRow.resize(static_cast<std::size_t>(cinfo.output_width) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        std::uint32_t* dst = out->mutablePixels() + static_cast<std::size_t>(cinfo.output_scanline) * out->width();
        // For ordinary files the library writes into the Image's own row, four bytes per pixel, so
        // no copy follows.
        JSAMPROW rowPtr = cmyk ? cmykRow.data() : reinterpret_cast<JSAMPROW>(dst);
        jpeg_read_scanlines(&cinfo, &rowPtr, 1);
        if (cmyk) {
            // Adobe writes inverted CMYK.
            for (int x = 0; x < out->width(); ++x) {
                const std::uint32_t c = cmykRow[x * 4], m = cmykRow[x * 4 + 1], y = cmykRow[x * 4 + 2],
                                    k = cmykRow[x * 4 + 3];
                // With inverted inks 255 means no ink, so each colour is simply ink times black: c
                // = 200 and k = 128 give 25600 / 255 = 100 for red, and c = k = 255 gives 255.
                dst[x] = 0xFF000000u | ((c * k / 255) << 16) | ((m * k / 255) << 8) | (y * k / 255);
            }
        } else {
            // Direct writes bypass the Image's own setters, so the rule that opaque images hold
            // alpha 255 has to be kept here.
            for (int x = 0; x < out->width(); ++x) dst[x] |= 0xFF000000u;
        }
        if (err.truncated) break;
    }
    // Tested again after the loop because the loop leaves the same way whether it broke off or
    // read its last row. The decoder is destroyed here since fail throws past the normal clean-up.
    if (err.truncated) {
        jpeg_destroy_decompress(&cinfo);
        fail(name, "truncated JPEG data");
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out->markChanged();
    // out is a reference to a member of State, not a local object, so it would not be moved
    // implicitly and unique_ptr cannot be copied.
    return std::move(out);
}

namespace {

struct GifReader {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
};

// giflib's input callback. The count is cut to what is left, so pos never passes the end, and a
// short or zero count tells giflib that the data has run out.
int gifRead(GifFileType* gif, GifByteType* buf, int len) {
    auto* r = static_cast<GifReader*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(len), r->bytes.size() - r->pos);
    std::memcpy(buf, r->bytes.data() + r->pos, n);
    r->pos += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* g) const {
        int e = 0;
        DGifCloseFile(g, &e);
    }
};

}  // namespace

// Walks the records until the first image, decodes that one onto a canvas of the logical screen's
// size and returns at once, so later frames are never read. The reader is declared before gif
// because giflib keeps a pointer to it; locals are destroyed in reverse order, so it outlives the
// handle.
std::unique_ptr<Image> ImageCodec::decodeGif(std::span<const std::uint8_t> bytes, const std::string& name) {
    GifReader reader{bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, gifRead, &error));
    if (!gif) fail(name, std::string("broken GIF (") + GifErrorString(error) + ")");
    auto gifFail = [&](const char* what) {
        const char* detail = GifErrorString(gif->Error);
        fail(name, std::string("broken GIF (") + (detail ? detail : what) + ")");
    };
    checkSize(name, gif->SWidth, gif->SHeight);

    int transparentIndex = NO_TRANSPARENT_COLOR;
    GifRecordType type;
    do {
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) gifFail("bad record");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) gifFail("bad extension");
            // ext[0] is the block's length and the payload starts at ext + 1. A graphics control
            // block precedes the image it applies to, so the index found here is the one in force
            // when the image record arrives; a later block replaces an earlier one.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                GraphicsControlBlock gcb;
                DGifExtensionToGCB(ext[0], ext + 1, &gcb);
                transparentIndex = gcb.TransparentColor;
            }
            // The sub-blocks have to be read to their end, where ext becomes null, before the next
            // record type can be read.
            while (ext) {
                if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) gifFail("bad extension");
            }
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR) gifFail("bad image descriptor");
            const GifImageDesc& d = gif->Image;
            // The frame has its own size, independent of the screen checked above. It sizes the
            // line buffer, so it goes through the same limits.
            checkSize(name, d.Width, d.Height);
            const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
            if (!map) fail(name, "broken GIF (no colour table)");
            const bool transparent = transparentIndex != NO_TRANSPARENT_COLOR;
            std::uint32_t background = 0;
            // This colour shows wherever the frame does not paint. With a transparent index the
            // canvas starts fully clear; otherwise it is the screen's background colour, or black
            // when there is no global table or the index lies outside it.
            if (!transparent) {
                background = 0xFF000000u;
                if (gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
                    const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
                    background |= (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
                }
            }
            auto out = std::make_unique<Image>(gif->SWidth, gif->SHeight, transparent, background);
            std::vector<GifPixelType> line(static_cast<std::size_t>(d.Width));
            // Interlaced frames store rows in four passes.
            std::vector<int> rows;
            // rows maps the order of storage to picture rows. For a height of 10 the passes give
            // 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
            if (d.Interlace) {
                for (int pass = 0; pass < 4; ++pass) {
                    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
                    for (int y = start[pass]; y < d.Height; y += step[pass]) rows.push_back(y);
                }
            } else {
                for (int y = 0; y < d.Height; ++y) rows.push_back(y);
            }
            for (int y : rows) {
                // The line is read before its position is tested: giflib delivers lines in
                // sequence, so one that falls outside the canvas must still be consumed.
                if (DGifGetLine(gif.get(), line.data(), d.Width) == GIF_ERROR) gifFail("truncated image data");
                const int py = d.Top + y;
                if (py < 0 || py >= out->height()) continue;
                std::uint32_t* dst = out->mutablePixels() + static_cast<std::size_t>(py) * out->width();
                for (int x = 0; x < d.Width; ++x) {
                    const int px = d.Left + x;
                    if (px < 0 || px >= out->width()) continue;
                    const int idx = line[x];
                    // Skipped pixels keep the background. Without transparency transparentIndex is
                    // NO_TRANSPARENT_COLOR, which is negative and so never equals a pixel value.
                    if (idx == transparentIndex) continue;
                    if (idx >= map->ColorCount) continue;
                    const GifColorType& c = map->Colors[idx];
                    dst[px] = 0xFF000000u | (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
                }
            }
            out->markChanged();
            return out;
        }
    } while (type != TERMINATE_RECORD_TYPE);
    fail(name, "GIF holds no image");
}

std::vector<std::uint8_t> ImageCodec::encodePng(const Image& image) {
    if (image.width() == 0 || image.height() == 0) throw PlatformError("cannot encode an empty image as PNG");
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(image.width());
    img.height = static_cast<png_uint_32>(image.height());
    img.format = littleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    std::vector<std::uint8_t> rgb;
    const void* data = image.pixels();
    png_int_32 stride = image.width() * 4;
    // Opaque images are repacked to three bytes per pixel so that the file carries no alpha
    // channel: 0xFF102030 becomes 10 20 30. Transparent ones are handed to libpng in place.
    if (!image.transparent()) {
        rgb.resize(static_cast<std::size_t>(image.width()) * image.height() * 3);
        const std::uint32_t* p = image.pixels();
        for (std::size_t i = 0, n = std::size_t(image.width()) * image.height(); i < n; ++i) {
            rgb[i * 3] = static_cast<std::uint8_t>(p[i] >> 16);
            rgb[i * 3 + 1] = static_cast<std::uint8_t>(p[i] >> 8);
            rgb[i * 3 + 2] = static_cast<std::uint8_t>(p[i]);
        }
        img.format = PNG_FORMAT_RGB;
        data = rgb.data();
        stride = image.width() * 3;
    }
    // One pass into a buffer of the largest size the PNG can have, then cut to what it took;
    // speed goes before size (stored pictures are written while a level starts).
    img.flags |= PNG_IMAGE_FLAG_FAST;
    // The bound is computed from img's width, height and format, so it must come after all three
    // are final. size goes in as the buffer's capacity and comes back as the bytes used.
    std::vector<std::uint8_t> out(PNG_IMAGE_PNG_SIZE_MAX(img));
    png_alloc_size_t size = out.size();
    const bool written = png_image_write_to_memory(&img, out.data(), &size, 0, data, stride, nullptr) != 0;
    if (!written) {
        const std::string message = img.message;
        png_image_free(&img);
        throw PlatformError("cannot encode PNG: " + message);
    }
    out.resize(size);
    return out;
}

// Runs under the same setjmp scheme as decodeJpeg. libjpeg allocates the output buffer itself, so
// the result is copied into a vector and the buffer is released with free, not delete.
std::vector<std::uint8_t> ImageCodec::encodeJpeg(const Image& image, int quality) {
    if (image.width() == 0 || image.height() == 0) throw PlatformError("cannot encode an empty image as JPEG");
    jpeg_compress_struct cinfo;
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    struct Output {
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
    };
    // Kept on the heap because libjpeg stores the buffer's address and size through these pointers
    // after setjmp, and changed locals would be indeterminate after a jump.
    auto output = std::make_unique<Output>();
    unsigned char*& buffer = output->buffer;
    unsigned long& size = output->size;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        throw PlatformError(std::string("cannot encode JPEG: ") + err.message);
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    cinfo.input_components = 4;
    // The fourth byte of each pixel is declared as filler, which is how alpha gets dropped without
    // blending. jpeg_set_defaults picks the file's colour space from this value, so it must be set
    // first, and the quality must come after the defaults.
    cinfo.in_color_space = littleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes non-const rows but does not write to them.
        auto* row = const_cast<JSAMPLE*>(reinterpret_cast<const JSAMPLE*>(
            image.pixels() + static_cast<std::size_t>(cinfo.next_scanline) * image.width()));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // buffer and size are final only once jpeg_finish_compress has flushed the output.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

}  // namespace wk
