#pragma once
// A small RGBA picture with the few drawing operations the stand-in art needs,
// its PNG encoder and a text rasteriser over a TrueType font.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace artgen {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

Rgba rgb(int r, int g, int b, int a = 255);
Rgba shade(Rgba c, float f);           // scales red, green and blue
Rgba mix(Rgba a, Rgba b, float t);
Rgba hsv(float h, float s, float v);   // h in turns (0..1)

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h, Rgba fill = {0, 0, 0, 0});
    int width() const { return w_; }
    int height() const { return h_; }
    const std::vector<std::uint8_t>& pixels() const { return px_; }
    Rgba at(int x, int y) const;

    void set(int x, int y, Rgba c);    // replaces the pixel (clipped)
    void blend(int x, int y, Rgba c);  // source-over (clipped)
    void fill(int x, int y, int w, int h, Rgba c);
    void fillBlend(int x, int y, int w, int h, Rgba c);
    void outline(int x, int y, int w, int h, Rgba c, int thickness = 1);
    void disc(float cx, float cy, float r, Rgba c);
    void ellipse(float cx, float cy, float rx, float ry, Rgba c);
    void ring(float cx, float cy, float r, float width, Rgba c);
    void line(float x0, float y0, float x1, float y1, Rgba c, float width = 1);
    void triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgba c);
    // Darkens the transparent pixels next to opaque ones: a one-pixel outline
    // round everything drawn inside the rectangle.
    void outlineShapes(int x, int y, int w, int h, Rgba c);
    void blit(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy);
    void copyAlpha(const std::vector<std::uint8_t>& cov, int cw, int ch, int dx, int dy, Rgba c);

private:
    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> px_;
};

std::vector<std::uint8_t> encodePng(const Canvas& c);
std::vector<std::uint8_t> encodeJpeg(const Canvas& c, int quality);

// Rasterises one TrueType font at one pixel height, glyphs cached.
class TextRaster {
public:
    struct Glyph {
        std::vector<std::uint8_t> coverage;
        int w = 0, h = 0, x0 = 0, y0 = 0;  // bitmap offset from the pen on the baseline
        float advance = 0;
    };
    // The font bytes are shared so many sizes can be made of one file.
    TextRaster(std::shared_ptr<const std::vector<std::uint8_t>> ttf, float pixelHeight);
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    bool ok() const { return ok_; }
    const Glyph& glyph(std::uint32_t code);
    bool hasGlyph(std::uint32_t code) const;
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative
    float lineGap() const { return lineGap_; }
    float width(const std::string& ascii);
    // Draws ASCII text with its baseline at y.
    void draw(Canvas& c, const std::string& ascii, float x, float y, Rgba colour);
    // Centred in the box, with a one-pixel dark halo so it reads on any colour.
    void label(Canvas& c, const std::string& ascii, int bx, int by, int bw, int bh, Rgba colour,
               Rgba halo = {0, 0, 0, 200});

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool ok_ = false;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::map<std::uint32_t, Glyph> cache_;
};

std::shared_ptr<const std::vector<std::uint8_t>> loadFontFile(const std::string& path);

} // namespace artgen
