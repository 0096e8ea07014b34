/*
 * Compresses 32-bit pixels to JPEG with one long-lived libjpeg compressor. The constructor hooks
 * libjpeg's error and destination callbacks to structs kept in Impl; encode() points the
 * destination at the caller's vector, and libjpeg then calls back to size, grow and trim it. A
 * libjpeg error jumps back into encode(), which resets the compressor and throws PlatformError.
 */
#include "platform/image/JpegEncoder.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "platform/core/PlatformError.h"
#include "platform/image/Image.h"

namespace wk {

namespace {

constexpr bool littleEndian = std::endian::native == std::endian::little;
constexpr std::size_t kChunk = 64 * 1024;

struct ErrorManager {
    // Must stay the first member: libjpeg holds only the address of mgr, and errorExit casts it
    // back to the whole struct. VectorDestination relies on the same layout.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void errorExit(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    // libjpeg does not allow error_exit to return, so control leaves its frames here, after the
    // message has been stored for encode().
    std::longjmp(e->jump, 1);
}

// Writes into a std::vector that keeps its capacity from one image to the next.
struct VectorDestination {
    jpeg_destination_mgr mgr;
    std::vector<std::uint8_t>* out = nullptr;
};

void initDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
    // Opening up the whole capacity lets a reused vector start at its grown size; a new one starts
    // at 65536 bytes.
    d->out->resize(std::max(d->out->capacity(), kChunk));
    d->mgr.next_output_byte = d->out->data();
    d->mgr.free_in_buffer = d->out->size();
}

boolean emptyBuffer(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
    // libjpeg calls this only when the whole buffer is full.
    const std::size_t used = d->out->size();
    // The resize may move the data, so both libjpeg fields are set again: 65536 full bytes become
    // 131072, with writing resumed at offset 65536.
    d->out->resize(used * 2);
    d->mgr.next_output_byte = d->out->data() + used;
    d->mgr.free_in_buffer = d->out->size() - used;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
    // Cuts the unused tail: 131072 bytes with 31072 free leave a 100000-byte JPEG.
    d->out->resize(d->out->size() - d->mgr.free_in_buffer);
}

}  // namespace

struct JpegEncoder::Impl {
    jpeg_compress_struct cinfo;
    ErrorManager err{};
    VectorDestination dest{};
};

JpegEncoder::JpegEncoder(int quality) : quality_(std::clamp(quality, 1, 100)), impl_(std::make_unique<Impl>()) {
    impl_->cinfo.err = jpeg_std_error(&impl_->err.mgr);
    impl_->err.mgr.error_exit = errorExit;
    jpeg_create_compress(&impl_->cinfo);
    impl_->dest.mgr.init_destination = initDestination;
    impl_->dest.mgr.empty_output_buffer = emptyBuffer;
    impl_->dest.mgr.term_destination = termDestination;
    impl_->cinfo.dest = &impl_->dest.mgr;
}

JpegEncoder::~JpegEncoder() { jpeg_destroy_compress(&impl_->cinfo); }

void JpegEncoder::encode(const Image& image, std::vector<std::uint8_t>& out) {
    if (image.width() == 0 || image.height() == 0) throw PlatformError("cannot encode an empty image as JPEG");
    jpeg_compress_struct& cinfo = impl_->cinfo;
    impl_->dest.out = &out;
    // Set anew for each image, because the jump target is valid only while this call of encode()
    // is running.
    if (setjmp(impl_->err.jump)) {
        jpeg_abort_compress(&cinfo);
        out.clear();
        throw PlatformError(std::string("cannot encode JPEG: ") + impl_->err.message);
    }
    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = littleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    // The defaults depend on in_color_space, so that is set before; they also reset the quality,
    // so jpeg_set_quality comes after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality_, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes non-const rows but does not write to them.
        JSAMPROW rows[16];
        JDIMENSION n = 0;
        // Gathers at most 16 rows per call, so a height of 20 goes out as 16 and then 4.
        while (n < 16 && cinfo.next_scanline + n < cinfo.image_height) {
            rows[n] = const_cast<JSAMPLE*>(reinterpret_cast<const JSAMPLE*>(
                image.pixels() + static_cast<std::size_t>(cinfo.next_scanline + n) * image.width()));
            ++n;
        }
        jpeg_write_scanlines(&cinfo, rows, n);
    }
    jpeg_finish_compress(&cinfo);
}

}  // namespace wk
