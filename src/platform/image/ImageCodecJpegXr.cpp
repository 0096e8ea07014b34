// JPEG-XR lives apart from the other codecs: jxrlib's headers bring many macros.
#include "platform/image/ImageCodec.h"

#include <algorithm>
#include <cstring>

#include <JXRGlue.h>

#include "platform/core/PlatformError.h"

namespace wk {

int ImageCodec::jpegXrQuantizationForWidth(int width) {
    return std::clamp(static_cast<int>((15LL * (width > 0 ? width : 0)) / 256), 1, 255);
}

std::vector<std::uint8_t> ImageCodec::encodeJpegXr(const Image& image, int quantization) {
    if (image.width() == 0 || image.height() == 0) throw PlatformError("cannot encode an empty image as JPEG-XR");
    const int w = image.width(), h = image.height();
    const bool alpha = image.transparent();

    // Pixels in the byte order jxrlib takes: BGRA, or BGR for opaque images.
    const std::size_t channels = alpha ? 4 : 3;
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
    if (alpha) encoder->WMP.wmiSCP_Alpha.uiDefaultQPIndex = params.uiDefaultQPIndex;
    if (encoder->SetPixelFormat(encoder, alpha ? GUID_PKPixelFormat32bppBGRA : GUID_PKPixelFormat24bppBGR) !=
        WMP_errSuccess)
        return fail("pixel format");
    if (encoder->SetSize(encoder, w, h) != WMP_errSuccess) return fail("size");
    if (encoder->SetResolution(encoder, 96.0f, 96.0f) != WMP_errSuccess) return fail("resolution");
    if (encoder->WritePixels(encoder, static_cast<U32>(h), pixels.data(), static_cast<U32>(w * channels)) !=
        WMP_errSuccess)
        return fail("write");
    // The container is written after the coded data, so the stream's position is not its end.
    size_t written = 0;
    if (stream->GetPos(stream, &written) != WMP_errSuccess) return fail("size query");
    written = std::max<size_t>(written, static_cast<size_t>(encoder->WMP.nOffImage + encoder->WMP.nCbImage));
    if (encoder->WMP.bHasAlpha)
        written = std::max<size_t>(written, static_cast<size_t>(encoder->WMP.nOffAlpha + encoder->WMP.nCbAlpha));
    if (written > out.size()) return fail("size query");
    encoder->Release(&encoder);  // closes the stream too
    out.resize(written);
    return out;
}

}  // namespace wk
