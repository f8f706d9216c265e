#pragma once
// SDL checks the renderer or texture on every state call, which costs more
// than the call itself, and a frame sets the same draw colour, blend mode and
// texture modulation thousands of times. While a frame is drawn (a
// DrawStateScope lives), the client's state calls pass here and reach SDL
// only when they change something. Outside a frame every call goes through,
// so a caller that sets SDL state directly between frames is never misread.
#include <SDL3/SDL_render.h>

#include "shared/types.hpp"

class DrawStateScope {
public:
    explicit DrawStateScope(SDL_Renderer* renderer);
    ~DrawStateScope();
    DrawStateScope(const DrawStateScope&) = delete;
    DrawStateScope& operator=(const DrawStateScope&) = delete;
};

bool setDrawColour(SDL_Renderer* renderer, mmo::u8 r, mmo::u8 g, mmo::u8 b, mmo::u8 a);
bool setDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode mode);
bool setTextureColourMod(SDL_Texture* texture, mmo::u8 r, mmo::u8 g, mmo::u8 b);
bool setTextureAlphaMod(SDL_Texture* texture, mmo::u8 a);
// A texture about to be destroyed: a new one may take its address.
void forgetTextureState(SDL_Texture* texture);
