// PNG through libpng: palette and grey pictures of up to 8 bits keep their
// indices; everything else becomes RGB, transparency laid over white.
#include "platform/imaging.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace sl::imaging_detail {
namespace {

// libpng holds a pointer to this object while it reads, so it must live as long as the reading
// goes on. pos never passes size, so the subtraction in readMemory cannot wrap.
struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
};

// libpng has no way to be told of a short read, so missing bytes must end in png_error, which
// jumps out and does not return.
void readMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (count > in->size - in->pos) png_error(png, "truncated");
    std::memcpy(out, in->data + in->pos, count);
    in->pos += count;
}

// libpng expects an error handler not to return. This one drops the message and jumps to the
// setjmp of the running reader.
void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

// Owns libpng's reader; destroyed on every path out.
struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // If the second step fails, png exists without info, and the destructor still frees it.
    Reader() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
        if (png) info = png_create_info_struct(png);
    }
    ~Reader() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    // Must be tested before png_jmpbuf is used, which needs a valid png.
    bool ok() const { return png && info; }
};

// The depth counts one channel: RGB with alpha at depth 8 gives 32.
int bitsPerPixel(int colourType, int depth) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA: return depth * 2;
        case PNG_COLOR_TYPE_RGB: return depth * 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return depth * 4;
        default: return depth;  // palette and grey
    }
}

}  // namespace

bool InfoPng(const std::uint8_t* d, std::size_t n, ImageInfo& info) {
    Reader r;
    if (!r.ok()) return false;
    MemoryInput in{d, n};
    // Errors in any later libpng call come back here, and the return destroys r.
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_read_fn(r.png, &in, readMemory);
    // Larger pictures fail while the header is read, before their size is used for anything.
    png_set_user_limits(r.png, 65535, 65535);
    png_read_info(r.png, r.info);
    const png_uint_32 w = png_get_image_width(r.png, r.info), h = png_get_image_height(r.png, r.info);
    if (!PixelsAllowed(w, h)) return false;
    info.width = static_cast<int>(w);
    info.height = static_cast<int>(h);
    info.bitsPerPixel = bitsPerPixel(png_get_color_type(r.png, r.info), png_get_bit_depth(r.png, r.info));
    info.flags = png_get_interlace_type(r.png, r.info) == PNG_INTERLACE_ADAM7 ? 1 : 0;
    return true;
}

bool DecodePng(const std::uint8_t* d, std::size_t n, Decoded& out) {
    Reader r;
    if (!r.ok()) return false;
    MemoryInput in{d, n};
    // Both vectors are declared before setjmp, so a jump back leaves them alive and the return
    // frees them. Declared later, their destructors would be skipped.
    std::vector<std::uint8_t> buffer;
    std::vector<png_bytep> rows;
    // Any error in the stream fails the whole picture, even when some rows were already decoded.
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_read_fn(r.png, &in, readMemory);
    png_set_user_limits(r.png, 65535, 65535);
    png_read_info(r.png, r.info);
    const png_uint_32 w = png_get_image_width(r.png, r.info), h = png_get_image_height(r.png, r.info);
    if (!PixelsAllowed(w, h)) return false;
    const int type = png_get_color_type(r.png, r.info);
    const int depth = png_get_bit_depth(r.png, r.info);
    // Grey at 16 bits or with alpha does not fit one index byte and takes the RGB path.
    const bool indexed = (type == PNG_COLOR_TYPE_PALETTE) || (type == PNG_COLOR_TYPE_GRAY && depth <= 8);
    out.indexed = indexed;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    if (indexed) {
        // Spreads pixels of 1, 2 or 4 bits to one byte each. The values are not scaled, so they
        // remain valid indices.
        if (depth < 8) png_set_packing(r.png);
        const int colours = 1 << depth;
        // One entry for each value the depth can hold, so a short colour table in the file leaves
        // no index without an entry.
        out.palette.assign(static_cast<std::size_t>(colours), Rgb{});
        if (type == PNG_COLOR_TYPE_PALETTE) {
            png_colorp plte = nullptr;
            int count = 0;
            if (png_get_PLTE(r.png, r.info, &plte, &count) && plte)
                for (int i = 0; i < count && i < colours; ++i)
                    out.palette[static_cast<std::size_t>(i)] = {plte[i].red, plte[i].green, plte[i].blue};
        } else {
            for (int i = 0; i < colours; ++i) {
                // Spaces the greys evenly from black to white: depth 2 gives 0, 85, 170 and 255.
                auto v = static_cast<std::uint8_t>(i * 255 / (colours - 1));
                out.palette[static_cast<std::size_t>(i)] = {v, v, v};
            }
        }
    } else {
        // Together these bring every remaining kind to four bytes per pixel. Expanding turns a
        // transparent colour into alpha, 16 bits are cut to 8, grey is tripled, and the filler
        // adds an opaque fourth byte where there is no alpha.
        png_set_expand(r.png);
        png_set_strip_16(r.png);
        png_set_gray_to_rgb(r.png);
        png_set_filler(r.png, 0xff, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(r.png);
    // Puts the transformations chosen above into effect, so they must all be set before it and the
    // row size read after it.
    png_read_update_info(r.png, r.info);
    const std::size_t rowBytes = png_get_rowbytes(r.png, r.info);
    const std::size_t expected = indexed ? w : static_cast<std::size_t>(w) * 4;
    // The loops below rely on exactly one byte or four bytes per pixel, so any other row size is
    // refused.
    if (rowBytes != expected) return false;
    buffer.assign(rowBytes * h, 0);
    rows.resize(h);
    // All rows need their place at once, because an interlaced picture is filled in several passes
    // over the same rows.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = buffer.data() + static_cast<std::size_t>(y) * rowBytes;
    png_read_image(r.png, rows.data());
    if (indexed) {
        // With one byte per pixel and no padding the buffer already has the layout of out.pixels,
        // so it is handed over without a copy.
        out.pixels.swap(buffer);
        return true;
    }
    // RGBA over a white background.
    out.pixels.resize(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0, count = static_cast<std::size_t>(w) * h; i < count; ++i) {
        const std::uint8_t* p = &buffer[i * 4];
        const int a = p[3];
        // Mixes each channel with white by its alpha: 100 at alpha 128 gives (12800 + 32385) / 255
        // = 177. Alpha 255 keeps the colour and alpha 0 gives pure white.
        for (int k = 0; k < 3; ++k)
            out.pixels[i * 3 + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>((p[k] * a + 255 * (255 - a)) / 255);
    }
    return true;
}

}  // namespace sl::imaging_detail
