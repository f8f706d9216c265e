/*
 * Draws shapes and text into an RGBA byte buffer in memory and turns the result into PNG or JPEG
 * bytes. Shapes end in set(), which overwrites a pixel, or blend(), which composites over it; both
 * clip to the canvas, so callers may draw partly outside. Text takes the same path: glyph coverage
 * from stb_truetype is cached per code, then blended through copyAlpha(). encodePng() filters each
 * row, compresses the rows with the small deflate writer here and wraps them in checksummed
 * chunks, while encodeJpeg() hands flattened pixels to stb_image_write.
 */
#include "canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace artgen {

namespace {
// Clamping comes before the cast because converting an out-of-range float to a byte is undefined.
// The fraction is dropped, not rounded: 127.9 gives 127.
std::uint8_t clampByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}
} // namespace

Rgba rgb(int r, int g, int b, int a) {
    return {static_cast<std::uint8_t>(std::clamp(r, 0, 255)), static_cast<std::uint8_t>(std::clamp(g, 0, 255)),
            static_cast<std::uint8_t>(std::clamp(b, 0, 255)), static_cast<std::uint8_t>(std::clamp(a, 0, 255))};
}

// Factors above 1 brighten until a channel saturates at 255; alpha is left as it was.
Rgba shade(Rgba c, float f) {
    return {clampByte(c.r * f), clampByte(c.g * f), clampByte(c.b * f), c.a};
}

// Alpha is interpolated like the colours. A t outside 0..1 extrapolates and is then clamped; 100
// to 200 at t = 0.25 gives 125.
Rgba mix(Rgba a, Rgba b, float t) {
    return {clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t), clampByte(a.b + (b.b - a.b) * t),
            clampByte(a.a + (b.a - a.a) * t)};
}

// Hue is measured in turns and wraps, so -0.25 equals 0.75, which becomes 4.5: sector 4, halfway
// through.
Rgba hsv(float h, float s, float v) {
    h = (h - std::floor(h)) * 6.0f;
    // The modulo matters for a tiny negative hue, where h - floor(h) can round up to exactly 1 and
    // give sector 6, which must wrap to 0.
    int sector = static_cast<int>(h) % 6;
    float f = h - std::floor(h);
    float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    float r = v, g = t, b = p;
    switch (sector) {
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: break;
    }
    return {clampByte(r * 255), clampByte(g * 255), clampByte(b * 255), 255};
}

// The buffer starts zeroed, which is already transparent black, so that fill is skipped.
Canvas::Canvas(int w, int h, Rgba fill) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h * 4) {
    if (fill.r || fill.g || fill.b || fill.a) this->fill(0, 0, w, h, fill);
}

// Reads outside the canvas give transparent black. blit() relies on this: source pixels that don't
// exist leave the target untouched.
Rgba Canvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
    const std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Canvas::set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

// Skipping zero alpha also protects the divisions below: past this check the source alpha is at
// least 1, so oa can't be zero.
void Canvas::blend(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || c.a == 0) return;
    std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
    if (c.a == 255 || p[3] == 0) {
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        return;
    }
    // Integer source-over so the output is identical on every run.
    int sa = c.a, da = p[3] * (255 - sa) / 255, oa = sa + da;
    // Colours are stored unmultiplied, so the weighted sum is divided by the resulting alpha.
    // Example: 200 at alpha 128 over an opaque 100 has da = 127 and oa = 255, giving 38300 / 255 =
    // 150.
    p[0] = static_cast<std::uint8_t>((c.r * sa + p[0] * da) / oa);
    p[1] = static_cast<std::uint8_t>((c.g * sa + p[1] * da) / oa);
    p[2] = static_cast<std::uint8_t>((c.b * sa + p[2] * da) / oa);
    p[3] = static_cast<std::uint8_t>(oa);
}

// Clipping the bounds first keeps the loops short for large rectangles. A zero or negative size
// leaves an empty range and draws nothing. Alpha is replaced too, so a transparent colour erases.
void Canvas::fill(int x, int y, int w, int h, Rgba c) {
    int x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + w, w_), y1 = std::min(y + h, h_);
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i) set(i, j, c);
}

void Canvas::fillBlend(int x, int y, int w, int h, Rgba c) {
    int x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + w, w_), y1 = std::min(y + h, h_);
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i) blend(i, j, c);
}

// The border lies inside the rectangle. The strips overlap at the corners, which is harmless
// because fill() overwrites; blending would apply a translucent colour twice there.
void Canvas::outline(int x, int y, int w, int h, Rgba c, int t) {
    fill(x, y, w, t, c);
    fill(x, y + h - t, w, t, c);
    fill(x, y, t, h, c);
    fill(x + w - t, y, t, h, c);
}

void Canvas::disc(float cx, float cy, float r, Rgba c) { ellipse(cx, cy, r, r, c); }

// A pixel is painted when its centre lies inside the ellipse, hence the 0.5 offsets. Radius 1
// around (1, 1) covers the 2 x 2 block from (0, 0) to (1, 1). Each pixel is visited once, so
// translucent colours blend evenly.
void Canvas::ellipse(float cx, float cy, float rx, float ry, Rgba c) {
    if (rx <= 0 || ry <= 0) return;
    int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) blend(x, y, c);
        }
}

// The band straddles the radius: r = 10 with width 2 paints pixel centres between 9 and 11 away
// from the middle.
void Canvas::ring(float cx, float cy, float r, float width, Rgba c) {
    int x0 = static_cast<int>(std::floor(cx - r - 1)), x1 = static_cast<int>(std::ceil(cx + r + 1));
    int y0 = static_cast<int>(std::floor(cy - r - 1)), y1 = static_cast<int>(std::ceil(cy + r + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            if (std::fabs(d - r) <= width * 0.5f) blend(x, y, c);
        }
}

// Stamps overlapping samples along the segment. They use set() rather than blend(), since a
// translucent colour would otherwise build up where samples overlap; the line therefore replaces
// what is beneath it.
void Canvas::line(float x0, float y0, float x1, float y1, Rgba c, float width) {
    float len = std::hypot(x1 - x0, y1 - y0);
    // Two samples per pixel of length leave no gaps. The minimum of 1 keeps the division for t
    // valid when both ends coincide, and the point is still drawn.
    int steps = std::max(1, static_cast<int>(len * 2));
    float r = width * 0.5f;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        float x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
        if (width <= 1.0f)
            set(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), c);
        else
            for (int j = static_cast<int>(std::floor(y - r)); j <= static_cast<int>(std::floor(y + r)); ++j)
                for (int k = static_cast<int>(std::floor(x - r)); k <= static_cast<int>(std::floor(x + r)); ++k)
                    if (std::hypot(k + 0.5f - x, j + 0.5f - y) <= r + 0.25f) set(k, j, c);
    }
}

void Canvas::triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgba c) {
    int minX = static_cast<int>(std::floor(std::min({x0, x1, x2})));
    int maxX = static_cast<int>(std::ceil(std::max({x0, x1, x2})));
    int minY = static_cast<int>(std::floor(std::min({y0, y1, y2})));
    int maxY = static_cast<int>(std::ceil(std::max({y0, y1, y2})));
    // Twice the signed area of the triangle a, b, p; the sign tells on which side of the line a-b
    // the point p lies.
    auto edge = [](float ax, float ay, float bx, float by, float px, float py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    // Dividing by the signed area makes the three weights positive inside for either winding
    // order. Collinear corners give zero and must leave before that division.
    float area = edge(x0, y0, x1, y1, x2, y2);
    if (area == 0) return;
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float a = edge(x1, y1, x2, y2, px, py) / area, b = edge(x2, y2, x0, y0, px, py) / area,
                  d = edge(x0, y0, x1, y1, px, py) / area;
            // Centres exactly on an edge count as inside, so two triangles sharing that edge can
            // both blend the same pixel.
            if (a >= 0 && b >= 0 && d >= 0) blend(x, y, c);
        }
}

// Paints the fully transparent pixels that touch a shape up, down, left or right. Marking and
// painting are separate passes; painting at once would make new outline pixels count as shape and
// spread the outline further.
void Canvas::outlineShapes(int x, int y, int w, int h, Rgba c) {
    std::vector<std::uint8_t> mark(static_cast<std::size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (at(x + i, y + j).a != 0) continue;
            bool near = false;
            for (int d = 0; d < 4 && !near; ++d) {
                int ni = i + (d == 0) - (d == 1), nj = j + (d == 2) - (d == 3);
                // Neighbours beyond the rectangle are ignored, so a shape in an adjoining area of
                // the canvas does not cause an outline in this one.
                if (ni < 0 || nj < 0 || ni >= w || nj >= h) continue;
                near = at(x + ni, y + nj).a > 40;
            }
            mark[static_cast<std::size_t>(j) * w + i] = near;
        }
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (mark[static_cast<std::size_t>(j) * w + i]) set(x + i, y + j, c);
}

// Blends rather than copies, so transparent source pixels keep the target. Pixels are read as the
// loop goes, so overlapping areas of one canvas would read values already changed.
void Canvas::blit(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) blend(dx + i, dy + j, src.at(sx + i, sy + j));
}

// cov holds one byte per pixel, cw * ch in rows without padding. Coverage scales the colour's own
// alpha: 128 with alpha 128 gives 64.
void Canvas::copyAlpha(const std::vector<std::uint8_t>& cov, int cw, int ch, int dx, int dy, Rgba c) {
    for (int j = 0; j < ch; ++j)
        for (int i = 0; i < cw; ++i) {
            int a = cov[static_cast<std::size_t>(j) * cw + i] * c.a / 255;
            if (a) blend(dx + i, dy + j, {c.r, c.g, c.b, static_cast<std::uint8_t>(a)});
        }
}

// ---- PNG -------------------------------------------------------------------

namespace {

std::uint32_t crcTable[256];
bool crcReady = false;

// The table is built on the first call. Inverting on entry and exit lets a previous result be
// passed as crc to continue over more data.
std::uint32_t crc32(const std::uint8_t* d, std::size_t n, std::uint32_t crc = 0) {
    if (!crcReady) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            crcTable[i] = c;
        }
        crcReady = true;
    }
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = crcTable[(crc ^ d[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// LSB-first bit writer for the deflate stream.
struct Bits {
    // Holds a reference, so the vector must outlive the writer. Fewer than 8 bits stay in acc
    // between calls.
    std::vector<std::uint8_t>& out;
    std::uint32_t acc = 0;
    int n = 0;
    // v must have no bits set above count, or they would corrupt the bits that follow. With at
    // most 7 bits waiting, the counts of up to 13 used here fit the 32-bit accumulator.
    void put(std::uint32_t v, int count) {
        acc |= v << n;
        n += count;
        while (n >= 8) {
            out.push_back(static_cast<std::uint8_t>(acc));
            acc >>= 8;
            n -= 8;
        }
    }
    // Huffman codes go most significant bit first.
    void code(std::uint32_t c, int len) {
        std::uint32_t r = 0;
        for (int i = 0; i < len; ++i) r |= ((c >> i) & 1u) << (len - 1 - i);
        put(r, len);
    }
    // Pads the last partial byte with zero bits. It must run after the end-of-block symbol and
    // before the byte-aligned checksum is appended.
    void flush() {
        if (n > 0) out.push_back(static_cast<std::uint8_t>(acc));
        acc = 0, n = 0;
    }
};

// Writes a symbol in deflate's fixed Huffman code. Besides byte values 0 to 255 it takes the end
// marker 256 and the length symbols from 257 up.
void literal(Bits& b, int v) {
    if (v < 144) b.code(0x30 + v, 8);
    else if (v < 256) b.code(0x190 + (v - 144), 9);
    else if (v < 280) b.code(v - 256, 7);
    else b.code(0xC0 + (v - 280), 8);
}

// For each length or distance symbol, the smallest value it stands for and how many extra bits
// carry the remainder.
const int kLenBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                          35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const int kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const int kDistBase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193,
                           257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const int kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Needs len in 3..258 and dist in 1..32768; smaller values would run the searches below index 0.
// Length 20 finds base 19 at index 12, so it writes symbol 269 and the remainder 1 in two extra
// bits.
void match(Bits& b, int len, int dist) {
    int li = 28;
    while (kLenBase[li] > len) --li;
    literal(b, 257 + li);
    if (kLenExtra[li]) b.put(static_cast<std::uint32_t>(len - kLenBase[li]), kLenExtra[li]);
    int di = 29;
    while (kDistBase[di] > dist) --di;
    b.code(static_cast<std::uint32_t>(di), 5);
    if (kDistExtra[di]) b.put(static_cast<std::uint32_t>(dist - kDistBase[di]), kDistExtra[di]);
}

// One fixed-Huffman block; repeats are found only at a few fixed distances
// (the previous byte, the previous pixel, the row above), which is what flat
// stand-in art consists of, and keeps encoding fast.
std::vector<std::uint8_t> zlibCompress(const std::vector<std::uint8_t>& d, int stride) {
    std::vector<std::uint8_t> out{0x78, 0x01};
    Bits b{out};
    // The first bit marks the final block, the next two select the fixed Huffman codes.
    b.put(1, 1);
    b.put(1, 2);
    const int dists[3] = {1, 4, stride};
    std::size_t n = d.size(), i = 0;
    while (i < n) {
        int bestLen = 0, bestDist = 0;
        for (int dist : dists) {
            // A distance may not reach before the start of the data or beyond deflate's 32768-byte
            // window.
            if (dist <= 0 || static_cast<std::size_t>(dist) > i || dist > 32768) continue;
            std::size_t k = 0;
            while (k < 258 && i + k < n && d[i + k] == d[i + k - dist]) ++k;
            // A match may be longer than its distance, because the decoder copies bytes it has
            // just produced: ten equal bytes become one literal and a match of 9 at distance 1.
            // Ties keep the earlier distance in the list.
            if (static_cast<int>(k) > bestLen) bestLen = static_cast<int>(k), bestDist = dist;
        }
        if (bestLen >= 3) {
            match(b, bestLen, bestDist);
            i += bestLen;
        } else {
            literal(b, d[i]);
            ++i;
        }
    }
    literal(b, 256);
    b.flush();
    // Adler-32 of the uncompressed data, stored big-endian after the block.
    std::uint32_t s1 = 1, s2 = 0;
    for (std::uint8_t v : d) {
        s1 = (s1 + v) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    std::uint32_t adler = (s2 << 16) | s1;
    for (int k = 3; k >= 0; --k) out.push_back(static_cast<std::uint8_t>(adler >> (8 * k)));
    return out;
}

void be32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int k = 3; k >= 0; --k) v.push_back(static_cast<std::uint8_t>(x >> (8 * k)));
}

// type must supply four characters. The length counts the data alone, whereas the checksum covers
// type and data, hence the start mark taken after the length.
void chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    be32(png, static_cast<std::uint32_t>(data.size()));
    std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    be32(png, crc32(&png[start], png.size() - start));
}

} // namespace

// Tries three PNG row filters, 0 for none, 1 for left and 2 for above, and keeps the one with the
// smallest residues, which tend to compress better. Missing neighbours count as zero, so on the
// first row filter 2 equals filter 0 and the tie goes to 0.
std::vector<std::uint8_t> encodePng(const Canvas& c) {
    const int w = c.width(), h = c.height(), stride = w * 4 + 1;
    const auto& px = c.pixels();
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(stride) * h);
    std::vector<std::uint8_t> cand[3];
    for (auto& v : cand) v.resize(static_cast<std::size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = &px[static_cast<std::size_t>(y) * w * 4];
        const std::uint8_t* up = y > 0 ? row - w * 4 : nullptr;
        long best = -1;
        int bestF = 0;
        for (int f = 0; f < 3; ++f) {
            long cost = 0;
            for (int i = 0; i < w * 4; ++i) {
                int left = i >= 4 ? row[i - 4] : 0, above = up ? up[i] : 0;
                std::uint8_t v = f == 0 ? row[i] : f == 1 ? static_cast<std::uint8_t>(row[i] - left)
                                                          : static_cast<std::uint8_t>(row[i] - above);
                cand[f][i] = v;
                // Residues wrap modulo 256, so 255 means -1 and costs 1, not 255.
                cost += v < 128 ? v : 256 - v;
            }
            if (best < 0 || cost < best) best = cost, bestF = f;
        }
        // The filter number leads each row; this is the extra byte in stride.
        std::uint8_t* dst = &raw[static_cast<std::size_t>(y) * stride];
        dst[0] = static_cast<std::uint8_t>(bestF);
        std::memcpy(dst + 1, cand[bestF].data(), cand[bestF].size());
    }
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    be32(ihdr, static_cast<std::uint32_t>(w));
    be32(ihdr, static_cast<std::uint32_t>(h));
    // 8 bits per channel, colour type 6 (RGBA), then default compression and filtering and no
    // interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", zlibCompress(raw, stride));
    chunk(png, "IEND", {});
    return png;
}

std::vector<std::uint8_t> encodeJpeg(const Canvas& c, int quality) {
    // JPEG has no alpha: flatten over black first.
    std::vector<std::uint8_t> rgbPx(static_cast<std::size_t>(c.width()) * c.height() * 3);
    const auto& px = c.pixels();
    // Scaling by alpha is the same as compositing over black: 200 at alpha 128 becomes 100.
    for (std::size_t i = 0, j = 0; i < px.size(); i += 4, j += 3)
        for (int k = 0; k < 3; ++k) rgbPx[j + k] = static_cast<std::uint8_t>(px[i + k] * px[i + 3] / 255);
    std::vector<std::uint8_t> out;
    // The encoder delivers its output in pieces, which the callback appends in order to the vector
    // passed as context.
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
            auto* p = static_cast<std::uint8_t*>(data);
            v->insert(v->end(), p, p + size);
        },
        &out, c.width(), c.height(), 3, rgbPx.data(), quality);
    return out;
}

// ---- Text ------------------------------------------------------------------

struct TextRaster::Impl {
    // info keeps pointers into these bytes, so the font data must live as long as the Impl.
    std::shared_ptr<const std::vector<std::uint8_t>> ttf;
    stbtt_fontinfo info{};
    float scale = 0;
};

// Returns null when the file can't be opened. An empty file gives an empty vector, which
// TextRaster treats as no font.
std::shared_ptr<const std::vector<std::uint8_t>> loadFontFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    auto v = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                          std::istreambuf_iterator<char>());
    return v;
}

TextRaster::TextRaster(std::shared_ptr<const std::vector<std::uint8_t>> ttf, float pixelHeight)
    : impl_(std::make_unique<Impl>()) {
    impl_->ttf = std::move(ttf);
    if (!impl_->ttf || impl_->ttf->empty()) return;
    const unsigned char* data = impl_->ttf->data();
    // Offset index 0 picks the first font when the data is a collection. ok_ is set only after
    // this succeeds, and the glyph methods check it before using info.
    if (!stbtt_InitFont(&impl_->info, data, stbtt_GetFontOffsetForIndex(data, 0))) return;
    impl_->scale = stbtt_ScaleForPixelHeight(&impl_->info, pixelHeight);
    int a, d, g;
    stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
    ascent_ = a * impl_->scale, descent_ = d * impl_->scale, lineGap_ = g * impl_->scale;
    ok_ = true;
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
TextRaster::~TextRaster() = default;

// Glyph index 0 is the font's placeholder for characters it lacks.
bool TextRaster::hasGlyph(std::uint32_t code) const {
    return ok_ && stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(code)) != 0;
}

// Rasterises a code on first use and caches it, including the blank entry made when no font
// loaded. x0 and y0 are offsets from the pen and baseline, with y pointing down.
const TextRaster::Glyph& TextRaster::glyph(std::uint32_t code) {
    auto it = cache_.find(code);
    if (it != cache_.end()) return it->second;
    Glyph g;
    if (ok_) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(code), &adv, &lsb);
        g.advance = adv * impl_->scale;
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(code), impl_->scale, impl_->scale, &x0, &y0, &x1, &y1);
        g.w = std::max(0, x1 - x0), g.h = std::max(0, y1 - y0), g.x0 = x0, g.y0 = y0;
        g.coverage.resize(static_cast<std::size_t>(g.w) * g.h);
        // A space has an empty box: nothing is rasterised, but its advance still moves the pen.
        if (g.w > 0 && g.h > 0)
            stbtt_MakeCodepointBitmap(&impl_->info, g.coverage.data(), g.w, g.h, g.w, impl_->scale, impl_->scale,
                                      static_cast<int>(code));
    }
    return cache_.emplace(code, std::move(g)).first->second;
}

// Each byte is taken as one code point, so multi-byte UTF-8 characters are not decoded. unsigned
// char keeps bytes above 127 from becoming negative codes. Kerning is not applied.
float TextRaster::width(const std::string& s) {
    float w = 0;
    for (unsigned char ch : s) w += glyph(ch).advance;
    return w;
}

// y is the baseline, not the top. The pen stays fractional and is rounded per glyph, so errors
// don't add up: advances of 5.4 place glyphs at 0, 5 and 11.
void TextRaster::draw(Canvas& c, const std::string& s, float x, float y, Rgba colour) {
    float pen = x;
    for (unsigned char ch : s) {
        const Glyph& g = glyph(ch);
        c.copyAlpha(g.coverage, g.w, g.h, static_cast<int>(std::lround(pen)) + g.x0,
                    static_cast<int>(std::lround(y)) + g.y0, colour);
        pen += g.advance;
    }
}

void TextRaster::label(Canvas& c, const std::string& s, int bx, int by, int bw, int bh, Rgba colour, Rgba halo) {
    float w = width(s);
    float capH = ascent_ * 0.72f;
    // Centres by an estimated capital height. With bh = 20 and capH = 10 the baseline falls 15
    // below the top, leaving 5 above and below. Text wider than the box sticks out equally on both
    // sides.
    float x = bx + (bw - w) / 2, y = by + (bh + capH) / 2;
    // Eight copies shifted by one pixel form the halo; the text itself must come last to lie on
    // top.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) draw(c, s, x + dx, y + dy, halo);
    draw(c, s, x, y, colour);
}

} // namespace artgen
