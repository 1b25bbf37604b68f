// JPEG through libjpeg-turbo, at full size or at 1/2, 1/4 or 1/8 of it.
#include "platform/imaging.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace sl::imaging_detail {
namespace {

// pub must stay the first member: errorExit gets a pointer to it through cinfo->err and casts that
// to the whole structure.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg requires that this does not return, and its default handler would end the process. The
// jump lands at the setjmp of the reader that is running.
void errorExit(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(e->jump, 1);
}

void quiet(j_common_ptr, int) {}

// Owns the decompressor; destroyed on every path out of the reader.
struct Decompressor {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    // The error handlers are set before the decompressor is created, because creating it can
    // already report an error.
    Decompressor() {
        cinfo.err = jpeg_std_error(&err.pub);
        err.pub.error_exit = errorExit;
        err.pub.emit_message = quiet;
        jpeg_create_decompress(&cinfo);
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
};

}  // namespace

bool InfoJpeg(const std::uint8_t* d, std::size_t n, ImageInfo& info) {
    Decompressor j;
    // The first pass gives 0 and goes on. A later libjpeg error comes back here with 1, and the
    // plain return then runs the destructor of j.
    if (setjmp(j.err.jump)) return false;
    // The source reads directly from d without copying, so the data must stay in place while j is
    // used.
    jpeg_mem_src(&j.cinfo, d, static_cast<unsigned long>(n));
    if (jpeg_read_header(&j.cinfo, TRUE) != JPEG_HEADER_OK) return false;
    if (!PixelsAllowed(j.cinfo.image_width, j.cinfo.image_height)) return false;
    info.width = static_cast<int>(j.cinfo.image_width);
    info.height = static_cast<int>(j.cinfo.image_height);
    // Counted at 8 bits for each component, so three components give 24.
    info.bitsPerPixel = j.cinfo.num_components * 8;
    info.flags = j.cinfo.progressive_mode ? 1 : 0;
    return true;
}

// The size of out comes from libjpeg after scaling, which rounds up: a width of 1001 at 1/8
// becomes 126. Grey pictures come out as indices, all others as RGB.
bool DecodeJpeg(const std::uint8_t* d, std::size_t n, int scaleDenominator, Decoded& out) {
    Decompressor j;
    // Everything the jump may skip over is made before it: a damaged stream
    // keeps the rows decoded so far, the rest stays white.
    std::vector<JSAMPLE> line;
    // A height above zero means that the pixel buffer was already made, so an error in the header
    // gives false and one in the rows gives true. This needs the caller to pass an out whose
    // height is still 0.
    if (setjmp(j.err.jump)) return out.height > 0;
    jpeg_mem_src(&j.cinfo, d, static_cast<unsigned long>(n));
    if (jpeg_read_header(&j.cinfo, TRUE) != JPEG_HEADER_OK) return false;
    if (!PixelsAllowed(j.cinfo.image_width, j.cinfo.image_height)) return false;
    const J_COLOR_SPACE in = j.cinfo.jpeg_color_space;
    const bool grey = j.cinfo.num_components == 1;
    const bool cmyk = in == JCS_CMYK || in == JCS_YCCK;
    // The output colours must be chosen after the header is read and before decompression starts.
    // libjpeg turns YCCK into CMYK but not CMYK into RGB, so the last step is done by hand below.
    j.cinfo.out_color_space = grey ? JCS_GRAYSCALE : (cmyk ? JCS_CMYK : JCS_RGB);
    j.cinfo.scale_num = 1;
    j.cinfo.scale_denom = static_cast<unsigned>(scaleDenominator);
    jpeg_start_decompress(&j.cinfo);
    const int w = static_cast<int>(j.cinfo.output_width), h = static_cast<int>(j.cinfo.output_height);
    const int comps = j.cinfo.output_components;
    if (w <= 0 || h <= 0 || (comps != 1 && comps != 3 && comps != 4)) return false;
    out.indexed = grey;
    // Entry i is the grey i, so the samples can serve as indices unchanged and the filler 255 is
    // white here too.
    if (grey) {
        out.palette.resize(256);
        for (int i = 0; i < 256; ++i)
            out.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                                                        static_cast<std::uint8_t>(i)};
    }
    const std::size_t outBytes = grey ? 1 : 3;
    out.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * outBytes, 255);
    line.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(comps));
    // Set only after both buffers have their size, since the error path reads the height as a sign
    // that they exist.
    out.width = w;
    out.height = h;
    // Adobe writes CMYK inverted; a plain CMYK file is taken as written.
    const bool inverted = j.cinfo.saw_Adobe_marker;
    while (j.cinfo.output_scanline < j.cinfo.output_height) {
        JSAMPROW row = line.data();
        // Taken before the read, which moves output_scanline on.
        const int y = static_cast<int>(j.cinfo.output_scanline);
        if (jpeg_read_scanlines(&j.cinfo, &row, 1) != 1) break;
        std::uint8_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * outBytes;
        if (comps == 4) {
            for (int x = 0; x < w; ++x) {
                int c = line[x * 4], m = line[x * 4 + 1], ye = line[x * 4 + 2], k = line[x * 4 + 3];
                // From here 255 means no ink, so multiplying by k darkens: c = 200 with k = 128
                // gives 200 * 128 / 255 = 100.
                if (!inverted) c = 255 - c, m = 255 - m, ye = 255 - ye, k = 255 - k;
                dst[x * 3] = static_cast<std::uint8_t>(c * k / 255);
                dst[x * 3 + 1] = static_cast<std::uint8_t>(m * k / 255);
                dst[x * 3 + 2] = static_cast<std::uint8_t>(ye * k / 255);
            }
        } else {
            std::copy(line.begin(), line.end(), dst);
        }
    }
    // If the loop stopped early, libjpeg reports an error here. The jump then returns true,
    // because the height is already set.
    jpeg_finish_decompress(&j.cinfo);
    return true;
}

}  // namespace sl::imaging_detail
