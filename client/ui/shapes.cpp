// Drawing primitives beyond the filled box: edges, discs, rings, and the
// rectangle arithmetic the widgets share.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"
#include "client/ui/toolkit.hpp"

// Builds edges, discs and rings out of fillRect calls, and holds small helpers for rectangles,
// spell bits, slot icons and clipping. The disc routines walk one-pixel rows from floor(-r) to r
// and take the half width at the row's centre, e + 0.5; rows whose centre is not inside the radius
// are skipped, so a radius of 0 draws nothing. A bevel draws its second colour last, which gives
// it the shared top right and bottom left corners. ClipScope keeps the renderer's clip state from
// its constructor until its destructor puts it back.
void Client::drawBevel(const SDL_FRect& r, Colour first, Colour second) {
    fillRect({r.x, r.y, r.w, 1}, first);
    fillRect({r.x, r.y, 1, r.h}, first);
    fillRect({r.x, r.y + r.h - 1, r.w, 1}, second);
    fillRect({r.x + r.w - 1, r.y, 1, r.h}, second);
}

void Client::fillCircle(float cx, float cy, float r, Colour colour) {
    for (float e = std::floor(-r); e <= r; ++e) {
        const float m = e + 0.5f;
        if (m * m >= r * r) continue;
        const float half = std::sqrt(r * r - m * m);
        fillRect({std::floor(cx - half), cy + e, std::floor(2 * half), 1}, colour);
    }
}

void Client::drawLightDisc(float cx, float cy, float inner, float r, Colour topColour, Colour bottomColour) {
    auto component = [](Colour c, int shift) { return static_cast<float>((c >> shift) & 0xFF); };
    for (float e = std::floor(-r); e <= r; ++e) {
        const float m = e + 0.5f;
        if (m * m >= r * r) continue;
        const float half = std::sqrt(r * r - m * m);
        const float t = r > 0 ? (e + r) / (2 * r) : 0.0f;
        auto blend = [&](int shift) {
            const float v = component(topColour, shift) + (component(bottomColour, shift) - component(topColour, shift)) * t;
            // With a fractional radius the top row can start above the disc: r = 2.6 and e = -3
            // give t of about -0.08. Clamping keeps the extrapolated value within a byte before
            // the conversion to unsigned.
            return static_cast<u32>(std::clamp(v, 0.0f, 255.0f));
        };
        const Colour c = colourOf(blend(0), blend(8), blend(16));
        // A row that crosses the hole becomes two strips, one on each side of it.
        if (m * m < inner * inner) {
            const float hole = std::sqrt(inner * inner - m * m);
            fillRect({std::floor(cx - half), cy + e, half - hole, 1}, c);
            fillRect({cx + hole, cy + e, half - hole, 1}, c);
        } else {
            fillRect({std::floor(cx - half), cy + e, std::floor(2 * half), 1}, c);
        }
    }
}

SDL_FRect intersectRect(const SDL_FRect& a, const SDL_FRect& b) {
    const float x = std::max(a.x, b.x);
    const float y = std::max(a.y, b.y);
    // Rectangles that do not overlap give size 0, never a negative one.
    const float w = std::max(0.0f, std::min(a.x + a.w, b.x + b.w) - x);
    const float h = std::max(0.0f, std::min(a.y + a.h, b.y + b.h) - y);
    return {x, y, w, h};
}

bool isSpellKnown(const u64 set[2], int n) {
    // The set holds 128 bits in two words; n = 70 reads bit 6 of set[1].
    if (n < 0 || n > 127) return false;
    return ((set[n / 64] >> (n % 64)) & 1u) != 0;
}

u16 emptySlotIcon(const std::string& name) {
    static const struct {
        const char* name;
        u16 icon;
    } kIcons[] = {{"head", 8}, {"pack", 15}, {"hand", 3},  {"body", 7},  {"off", 6},
                  {"ring", 16}, {"legs", 9},  {"ammo", 35}, {"feet", 10}, {"neck", 300}};
    for (const auto& i : kIcons)
        if (name == i.name) return i.icon;
    return 0;
}

ClipScope::ClipScope(SDL_Renderer* r, const SDL_Rect& clip) : renderer(r) {
    had = SDL_RenderClipEnabled(renderer);
    if (had) SDL_GetRenderClipRect(renderer, &before);
    SDL_SetRenderClipRect(renderer, &clip);
}

SDL_Rect pixelRect(const SDL_FRect& r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}

// A null clip switches clipping off, the state found when had is false. Nested scopes unwind in
// reverse order.
ClipScope::~ClipScope() { SDL_SetRenderClipRect(renderer, had ? &before : nullptr); }
