// The frame's record of the renderer state last set; see render_state.hpp.
#include "client/core/render_state.hpp"

#include <array>
#include <cstdint>

namespace {

using mmo::u32;
using mmo::u8;

// Textures by address in a small direct-mapped table: a clash only costs a call.
struct TextureEntry {
    SDL_Texture* texture = nullptr;
    // A value counts only while its flag is set, because 0 is also a real colour and alpha.
    bool colourKnown = false, alphaKnown = false;
    u32 colour = 0;
    u8 alpha = 0;
};

// One record shared by all the setters below, so it can follow one renderer at a time.
struct State {
    SDL_Renderer* renderer = nullptr; // null: no frame is being drawn
    bool colourKnown = false, blendKnown = false;
    u32 colour = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    std::array<TextureEntry, 256> textures{};
};

State state;

TextureEntry& entryOf(SDL_Texture* texture) {
    // The low four address bits are dropped and the next eight pick the slot, so 0x1000 and 0x2000
    // both land in slot 0. The newcomer then takes the slot with nothing known, and its next set
    // call reaches SDL.
    TextureEntry& e = state.textures[(reinterpret_cast<std::uintptr_t>(texture) >> 4) & 255];
    if (e.texture != texture) e = TextureEntry{texture};
    return e;
}

// Red is the lowest byte: 1, 2, 3, 4 packs to 0x04030201.
u32 packed(u8 r, u8 g, u8 b, u8 a = 0) { return r | u32{g} << 8 | u32{b} << 16 | u32{a} << 24; }

} // namespace

DrawStateScope::DrawStateScope(SDL_Renderer* renderer) {
    state = State{};
    state.renderer = renderer;
}

// The renderer is null again, so the setters pass straight through. Scopes must not nest: the end
// of an inner one would also stop the record for the outer.
DrawStateScope::~DrawStateScope() { state = State{}; }

bool setDrawColour(SDL_Renderer* renderer, u8 r, u8 g, u8 b, u8 a) {
    if (renderer != state.renderer || !renderer) return SDL_SetRenderDrawColor(renderer, r, g, b, a);
    const u32 c = packed(r, g, b, a);
    if (state.colourKnown && state.colour == c) return true;
    // If SDL reports failure the colour stays unknown, so the same request is tried again instead
    // of being skipped.
    state.colourKnown = SDL_SetRenderDrawColor(renderer, r, g, b, a);
    state.colour = c;
    return state.colourKnown;
}

bool setDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode mode) {
    if (renderer != state.renderer || !renderer) return SDL_SetRenderDrawBlendMode(renderer, mode);
    if (state.blendKnown && state.blend == mode) return true;
    state.blendKnown = SDL_SetRenderDrawBlendMode(renderer, mode);
    state.blend = mode;
    return state.blendKnown;
}

bool setTextureColourMod(SDL_Texture* texture, u8 r, u8 g, u8 b) {
    if (!state.renderer || !texture) return SDL_SetTextureColorMod(texture, r, g, b);
    TextureEntry& e = entryOf(texture);
    const u32 c = packed(r, g, b);
    if (e.colourKnown && e.colour == c) return true;
    e.colourKnown = SDL_SetTextureColorMod(texture, r, g, b);
    e.colour = c;
    return e.colourKnown;
}

bool setTextureAlphaMod(SDL_Texture* texture, u8 a) {
    if (!state.renderer || !texture) return SDL_SetTextureAlphaMod(texture, a);
    TextureEntry& e = entryOf(texture);
    if (e.alphaKnown && e.alpha == a) return true;
    e.alphaKnown = SDL_SetTextureAlphaMod(texture, a);
    e.alpha = a;
    return e.alphaKnown;
}

void forgetTextureState(SDL_Texture* texture) {
    // Looks at the slot directly, since entryOf would evict another texture that holds it.
    TextureEntry& e = state.textures[(reinterpret_cast<std::uintptr_t>(texture) >> 4) & 255];
    if (e.texture == texture) e = TextureEntry{};
}
