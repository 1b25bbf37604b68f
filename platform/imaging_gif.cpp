// GIF through giflib: the first picture, placed on the logical screen.
#include "platform/imaging.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>

namespace sl::imaging_detail {
namespace {

// giflib keeps a pointer to this object, so it must outlive the handle. Both callers declare it
// first, which makes it be destroyed last. pos never passes size, so size - pos cannot wrap.
struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
};

// Near the end it hands over what is left and returns the smaller count, which giflib takes as a
// read error.
int readMemory(GifFileType* gif, GifByteType* out, int count) {
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    if (count <= 0) return 0;
    std::size_t n = std::min(static_cast<std::size_t>(count), in->size - in->pos);
    std::memcpy(out, in->data + in->pos, n);
    in->pos += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* g) const {
        int error = 0;
        DGifCloseFile(g, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// The handle is empty when giflib refuses the header, and callers must test it before use.
GifHandle open(MemoryInput& in) {
    int error = 0;
    return GifHandle(DGifOpen(&in, readMemory, &error));
}

// Reads records up to the first image descriptor; false when there is none.
bool toFirstImage(GifFileType* gif) {
    // The bound makes a stream of endless extension records come to an end as a failure.
    for (int guard = 0; guard < 100000; ++guard) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        // Reading the descriptor fills gif->Image and leaves the stream at the pixel data, so
        // DecodeGif can go straight on to its lines.
        if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
        if (type == TERMINATE_RECORD_TYPE) return false;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return false;
            // An extension is a chain of blocks and must be read until ext is null; otherwise the
            // next record type would be taken from the middle of it.
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return false;
            }
        }
    }
    return false;
}

// The picture's own colour table goes before the shared one, the same choice DecodeGif makes when
// it fills the palette. Without a usable table the answer is 8.
int bitsOf(const GifFileType* gif) {
    const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
    if (map && map->BitsPerPixel >= 1 && map->BitsPerPixel <= 8) return map->BitsPerPixel;
    return 8;
}

}  // namespace

bool InfoGif(const std::uint8_t* d, std::size_t n, ImageInfo& info) {
    MemoryInput in{d, n};
    GifHandle gif = open(in);
    if (!gif || !toFirstImage(gif.get())) return false;
    // A screen size of zero falls back to the size of the picture itself.
    int w = gif->SWidth > 0 ? gif->SWidth : gif->Image.Width;
    int h = gif->SHeight > 0 ? gif->SHeight : gif->Image.Height;
    if (!PixelsAllowed(w, h)) return false;
    info.width = w;
    info.height = h;
    info.bitsPerPixel = bitsOf(gif.get());
    info.flags = gif->Image.Interlace ? 1 : 0;
    return true;
}

bool DecodeGif(const std::uint8_t* d, std::size_t n, Decoded& out) {
    MemoryInput in{d, n};
    GifHandle gif = open(in);
    if (!gif || !toFirstImage(gif.get())) return false;
    const GifImageDesc& desc = gif->Image;
    const int w = gif->SWidth > 0 ? gif->SWidth : desc.Width;
    const int h = gif->SHeight > 0 ? gif->SHeight : desc.Height;
    // Both sizes are checked because both lead to memory: the screen size sets out.pixels and the
    // picture width sets the line buffer.
    if (!PixelsAllowed(w, h) || desc.Width <= 0 || desc.Height <= 0 || !PixelsAllowed(desc.Width, desc.Height))
        return false;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    out.width = w;
    out.height = h;
    out.indexed = true;
    // A depth of 3 gives 8 entries. Entries beyond the file's table keep the default colour.
    out.palette.assign(std::size_t(1) << bitsOf(gif.get()), Rgb{});
    if (map && map->Colors) {
        for (int i = 0; i < map->ColorCount && static_cast<std::size_t>(i) < out.palette.size(); ++i)
            out.palette[static_cast<std::size_t>(i)] = {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue};
    } else {
        // No colour table at all: show the indices as greys.
        for (std::size_t i = 0; i < out.palette.size(); ++i) {
            // The palette has at least two entries, so the divisor is not zero. With 256 entries v
            // is simply i.
            auto v = static_cast<std::uint8_t>(i * 255 / (out.palette.size() - 1));
            out.palette[i] = {v, v, v};
        }
    }
    // Fills the part of the screen the picture does not cover. An index outside the shared table,
    // or no such table, falls back to 0.
    const std::uint8_t background = gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount
        ? static_cast<std::uint8_t>(gif->SBackGroundColor)
        : 0;
    out.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), background);

    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    // Copies the decoded line to its place on the screen and clips it. With Left 10, Width 20 and
    // a screen 25 wide, the last five pixels are dropped.
    auto place = [&](int row) {
        const int y = desc.Top + row;
        if (y < 0 || y >= h) return;
        for (int x = 0; x < desc.Width; ++x) {
            const int X = desc.Left + x;
            if (X >= 0 && X < w)
                out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(X)] =
                    line[static_cast<std::size_t>(x)];
        }
    };
    if (desc.Interlace) {
        // The four passes visit each row once. For 10 rows they go 0, 8, then 4, then 2, 6, then
        // 1, 3, 5, 7, 9. Lines arrive in that order, so the row number cannot be taken from a
        // plain counter.
        static const int offsets[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = offsets[pass]; row < desc.Height; row += steps[pass]) {
                if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR) return true;  // keep what came
                place(row);
            }
    } else {
        for (int row = 0; row < desc.Height; ++row) {
            // A damaged stream still counts as success, and rows not reached keep the background.
            if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR) return true;
            place(row);
        }
    }
    return true;
}

}  // namespace sl::imaging_detail
