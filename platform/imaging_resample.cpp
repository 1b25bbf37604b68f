// Resampling a palette bitmap: area-weighted averaging of the colours each
// target pixel covers, mapped back to the bitmap's own colour table.
#include "platform/imaging.h"

#include <cstring>

namespace sl {
namespace {

struct Tap {
    int source;
    std::uint32_t weight;  // fixed point, the taps of one target pixel sum to 1 << 16
};

// For each target pixel, the source pixels under it and their coverage.
std::vector<std::vector<Tap>> taps(int from, int to) {
    // Used once for the columns and once for the rows. Both sizes must be above zero.
    std::vector<std::vector<Tap>> out(static_cast<std::size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int t = 0; t < to; ++t) {
        // When shrinking, a target pixel covers the span from a to b. Going from 5 to 2, the first
        // one covers 0 to 2.5 and takes two whole source pixels and half of the third.
        double a = t * scale, b = (t + 1) * scale;
        if (scale < 1.0) {  // enlarging: one source pixel (or the two it falls between) per target
            // When enlarging, a window one pixel wide is placed around the target's centre. From 2
            // to 4, target 1 gets 0.25 to 1.25, so it takes 75 % of source 0 and 25 % of source 1.
            double centre = (t + 0.5) * scale - 0.5;
            a = centre < 0 ? 0 : centre;
            b = a + 1.0;
        }
        std::vector<Tap>& list = out[static_cast<std::size_t>(t)];
        double total = 0;
        std::vector<double> w;
        // Stops at the last source pixel even if the span reaches beyond it. Dividing by total
        // later makes up for the lost part.
        for (int s = static_cast<int>(a); s < b && s < from; ++s) {
            double lo = s > a ? s : a, hi = (s + 1) < b ? (s + 1) : b;
            if (hi <= lo) continue;
            list.push_back({s, 0});
            w.push_back(hi - lo);
            total += hi - lo;
        }
        // Ensures at least one tap per target, which also keeps the division by total away from
        // zero.
        if (list.empty()) {
            list.push_back({from - 1, 1u << 16});
            continue;
        }
        std::uint32_t given = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i].weight = static_cast<std::uint32_t>(w[i] / total * 65536.0);
            given += list[i].weight;
        }
        // The weights are cut down to whole numbers, so the last tap gets the remainder. Weights
        // of 0.4, 0.4 and 0.2 become 26214, 26214 and 13107, and the last is raised to 13108.
        // Without this, flat areas would come out slightly darker.
        list.back().weight += (1u << 16) - given;
    }
    return out;
}

// Nearest colour of a table, remembered per 15-bit colour cell.
class Mapper {
public:
    // Keeps a reference and not a copy, so the table must outlive the mapper and stay unchanged
    // while cached answers are in use.
    explicit Mapper(const std::vector<Rgb>& table) : table_(table) {
        const Palette& fixed = FixedPalette();
        // The size is compared first, since std::equal would otherwise run on a table of another
        // length. A match allows the arithmetic look-up and needs no cache.
        fixed_ = table.size() == 256 && std::equal(table.begin(), table.end(), fixed.begin());
        // One cell for each combination of three 5-bit values; -1 marks a cell not looked up yet,
        // which is why the type is signed.
        if (!fixed_) cache_.assign(32 * 32 * 32, -1);
    }
    std::uint8_t map(int r, int g, int b) {
        if (fixed_)
            return NearestFixed(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                static_cast<std::uint8_t>(b));
        // Keeps the top five bits of each channel: 100, 150, 200 gives 12, 18, 25 and key 12889.
        // The first colour to fall into a cell decides the answer for all later ones in it.
        const int key = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        if (cache_[static_cast<std::size_t>(key)] >= 0)
            return static_cast<std::uint8_t>(cache_[static_cast<std::size_t>(key)]);
        int best = 0, bestD = 1 << 30;
        for (std::size_t i = 0; i < table_.size(); ++i) {
            const Rgb& c = table_[i];
            int dr = c.r - r, dg = c.g - g, db = c.b - b;
            // The same weights as for the fixed palette, so both paths judge nearness alike.
            int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (d < bestD) bestD = d, best = static_cast<int>(i);
        }
        cache_[static_cast<std::size_t>(key)] = static_cast<std::int16_t>(best);
        return static_cast<std::uint8_t>(best);
    }

private:
    const std::vector<Rgb>& table_;
    bool fixed_ = false;
    std::vector<std::int16_t> cache_;
};

}  // namespace

// Works in two passes, columns first and then rows. The result is built apart and moved to out at
// the end, so out is untouched on failure and may be the same object as src.
bool ResampleDib(const Dib& src, int width, int height, Dib& out) {
    if (!src.Valid() || width <= 0 || height <= 0 || width > 65535 || height > 65535) return false;
    const int sw = src.width(), sh = src.height();
    Dib result = Dib::Make(width, height, src.header.bitCount);
    result.colours = src.colours;
    // At equal size the indices are copied as they are, which keeps them exact where a colour
    // search might choose another entry of the same colour.
    if (width == sw && height == sh) {
        result.bits = src.bits;
        out = std::move(result);
        return true;
    }
    const auto xt = taps(sw, width), yt = taps(sh, height);
    // Horizontal pass: each source row to `width` RGB sums (x 65536).
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(sh) * 3);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(sw));
    for (int y = 0; y < sh; ++y) {
        // At 8 bits a whole row is copied at once, counted from the bottom as it is stored. Other
        // depths are unpacked pixel by pixel through IndexAt.
        if (src.header.bitCount == 8) {
            const std::uint8_t* row = src.bits.data() + Dib::Stride(sw, 8) * static_cast<std::size_t>(sh - 1 - y);
            std::copy(row, row + sw, line.begin());
        } else {
            for (int x = 0; x < sw; ++x) line[static_cast<std::size_t>(x)] = src.IndexAt(x, y);
        }
        std::uint32_t* dst = &rows[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3];
        for (int x = 0; x < width; ++x) {
            std::uint64_t r = 0, g = 0, b = 0;
            for (const Tap& t : xt[static_cast<std::size_t>(x)]) {
                // Averages are taken over colours, never over indices, since neighbouring indices
                // need not be similar colours.
                const Rgb& c = src.colours[line[static_cast<std::size_t>(t.source)]];
                r += std::uint64_t(c.r) * t.weight, g += std::uint64_t(c.g) * t.weight,
                    b += std::uint64_t(c.b) * t.weight;
            }
            // The weights add up to 65536, so a sum is at most 255 * 65536 and fits in 32 bits.
            dst[x * 3] = static_cast<std::uint32_t>(r), dst[x * 3 + 1] = static_cast<std::uint32_t>(g),
                    dst[x * 3 + 2] = static_cast<std::uint32_t>(b);
        }
    }
    // Refers to the table inside result, so result may be moved away only after the last look-up.
    Mapper mapper(result.colours);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint64_t r = 0, g = 0, b = 0;
            for (const Tap& t : yt[static_cast<std::size_t>(y)]) {
                const std::uint32_t* p = &rows[(static_cast<std::size_t>(t.source) * static_cast<std::size_t>(width) +
                                                static_cast<std::size_t>(x)) *
                                               3];
                // The second weighting brings the scale to 2 to the power of 32, which needs
                // 64-bit sums.
                r += std::uint64_t(p[0]) * t.weight, g += std::uint64_t(p[1]) * t.weight,
                    b += std::uint64_t(p[2]) * t.weight;
            }
            auto round = [](std::uint64_t v) {
                // Adds half a unit before dropping the 32 fraction bits, so the value is rounded
                // to the nearest and not cut down.
                std::uint64_t c = (v + (std::uint64_t(1) << 31)) >> 32;
                return static_cast<int>(c > 255 ? 255 : c);
            };
            result.SetIndex(x, y, mapper.map(round(r), round(g), round(b)));
        }
    }
    out = std::move(result);
    return true;
}

}  // namespace sl
