// The fixed palette, nearest-colour look-up and colour reduction.
#include "platform/imaging.h"

#include <cstdlib>

namespace sl {
namespace {

// The cube fills entries 0 to 215 with red changing slowest, so a colour's index is r * 36 + g * 6
// + b. FixedNearest computes indices by that formula, so the loop order must not change. The 40
// greys fill 216 to 255.
Palette buildFixed() {
    Palette p{};
    int n = 0;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p[static_cast<std::size_t>(n++)] = {static_cast<std::uint8_t>(r * 51),
                                                    static_cast<std::uint8_t>(g * 51),
                                                    static_cast<std::uint8_t>(b * 51)};
    // Greys between the cube's six, so that photographs keep their shading.
    for (int i = 1; i <= 40; ++i) {
        // Divides the range into 41 rounded steps, from 6 to 249. Black and white are left out
        // because the cube has them.
        auto v = static_cast<std::uint8_t>((i * 255 + 20) / 41);
        p[static_cast<std::size_t>(n++)] = {v, v, v};
    }
    return p;
}

// A weighted square distance in which green counts most. Its largest value, 9 * 255 * 255, fits
// easily in an int.
int distance(const Rgb& c, int r, int g, int b) {
    int dr = c.r - r, dg = c.g - g, db = c.b - b;
    return dr * dr * 3 + dg * dg * 4 + db * db * 2;
}

// The nearest colour of the fixed palette is either the nearest cube colour
// or the nearest of its greys; both are found by arithmetic.
struct FixedNearest {
    std::uint8_t cubeLevel[256];  // channel value -> nearest of the six levels
    std::uint8_t greyIndex[256];  // grey value -> index of the nearest grey entry
    FixedNearest() {
        const Palette& p = FixedPalette();
        for (int v = 0; v < 256; ++v) {
            // Rounds to the nearest multiple of 51: 76 gives level 1 and 77 gives level 2.
            cubeLevel[v] = static_cast<std::uint8_t>((v + 25) / 51);
            int best = 0, bestD = 1 << 30;
            for (int i = 0; i < 256; ++i) {
                const Rgb& c = p[static_cast<std::size_t>(i)];
                // Only greys compete here, those of the cube included. On a tie the lower index
                // stays.
                if (c.r != c.g || c.g != c.b) continue;
                int d = std::abs(c.r - v);
                if (d < bestD) bestD = d, best = i;
            }
            greyIndex[v] = static_cast<std::uint8_t>(best);
        }
    }
    // The arguments index the tables directly and must be within 0 to 255. The grey is the mean
    // under the weights of distance(), which is the grey closest by that measure. For 100, 100,
    // 100 the cube offers 102 at distance 36 and the greys offer exactly 100, so the grey wins; a
    // tie goes to the cube.
    std::uint8_t operator()(int r, int g, int b) const {
        const int cube = cubeLevel[r] * 36 + cubeLevel[g] * 6 + cubeLevel[b];
        const int grey = greyIndex[(3 * r + 4 * g + 2 * b) / 9];
        const Palette& p = FixedPalette();
        return static_cast<std::uint8_t>(distance(p[static_cast<std::size_t>(grey)], r, g, b) <
                                                 distance(p[static_cast<std::size_t>(cube)], r, g, b)
                                             ? grey
                                             : cube);
    }
};

// Built at the first call, since filling the table searches the palette 256 times.
const FixedNearest& nearest() {
    static const FixedNearest table;
    return table;
}

inline int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

const Palette& FixedPalette() {
    static const Palette palette = buildFixed();
    return palette;
}

std::uint8_t NearestFixed(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return nearest()(r, g, b); }

// The ramp has 236 steps, from 0 at entry 0 to 255 at entry 235. The entries after it keep their
// default value.
Palette DrawingPalette(bool greyRamp) {
    if (!greyRamp) return FixedPalette();
    Palette p{};
    for (int i = 0; i < 236; ++i) {
        auto v = static_cast<std::uint8_t>(i * 255 / 235);
        p[static_cast<std::size_t>(i)] = {v, v, v};
    }
    return p;
}

// Expects rgb as tightly packed rows from the top, while the rows of the bitmap are padded and run
// from the bottom.
Dib ReduceToFixedPalette(const std::uint8_t* rgb, int width, int height) {
    Dib dib = Dib::Make(width, height, 8);
    const Palette& pal = FixedPalette();
    dib.colours.assign(pal.begin(), pal.end());
    const FixedNearest& table = nearest();
    // Floyd-Steinberg error diffusion over two rows of errors (x 16).
    std::vector<int> cur(static_cast<std::size_t>(width + 2) * 3, 0), next(cur.size(), 0);
    const std::size_t stride = Dib::Stride(width, 8);
    for (int y = 0; y < height; ++y) {
        // After the swap this buffer still holds the errors of a finished row, which would
        // otherwise be added a second time.
        std::fill(next.begin(), next.end(), 0);
        const std::uint8_t* src = rgb + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
        std::uint8_t* row = dib.bits.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            // The buffers have a spare pixel at each end, so pixel x sits at x + 1 and its
            // neighbours can be written at the edges without a test.
            int* e = &cur[static_cast<std::size_t>(x + 1) * 3];
            // The sum can leave 0 to 255, and the table look-up would then read outside its
            // arrays.
            int r = clamp255(src[x * 3] + e[0] / 16);
            int g = clamp255(src[x * 3 + 1] + e[1] / 16);
            int b = clamp255(src[x * 3 + 2] + e[2] / 16);
            std::uint8_t idx = table(r, g, b);
            row[x] = idx;
            const Rgb& c = pal[idx];
            int err[3] = {r - c.r, g - c.g, b - c.b};
            for (int k = 0; k < 3; ++k) {
                // The shares are 7 to the right, 3 below left, 5 below and 1 below right, 16 in
                // all. They are stored undivided and divided on use, so small errors can add up:
                // an error of 8 passes 56 to the right, which is 3 after division.
                cur[static_cast<std::size_t>(x + 2) * 3 + static_cast<std::size_t>(k)] += err[k] * 7;
                next[static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(k)] += err[k] * 3;
                next[static_cast<std::size_t>(x + 1) * 3 + static_cast<std::size_t>(k)] += err[k] * 5;
                next[static_cast<std::size_t>(x + 2) * 3 + static_cast<std::size_t>(k)] += err[k];
            }
        }
        std::swap(cur, next);
    }
    return dib;
}

}  // namespace sl
