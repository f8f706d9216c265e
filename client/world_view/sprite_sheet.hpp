#pragma once
// Sprite sheets: a grid of equal frames in a PNG and a description naming its
// animations, frame size, anchor and saddle points.
#include <array>
#include <istream>
#include <map>
#include <string>

#include "client/core/texture.hpp"

struct SDL_Renderer;

// Frame f facing d is the cell (f, row[d]); rows are indexed by Direction.
struct SheetAnimation {
    int frames = 0;
    int row[4] = {0, 0, 0, 0};
};

struct SheetPoint {
    int x = 0;
    int y = 0;
};

struct SpriteSheet {
    Texture texture;
    int frameWidth = 0;
    int frameHeight = 0;
    int anchorX = 0;
    int anchorY = 0;
    std::map<std::string, SheetAnimation> animations;
    bool hasSaddle = false;
    SheetPoint saddle[4];
};

// Cached pieces of a tintable picture (filled by the world view's caches).
struct TintSprite {
    bool loaded = false;
    Texture fixed;
    Texture grey;
};

// An outfit sheet split into its untinted base and four colour bands.
struct OutfitLayers {
    bool built = false;
    Texture base;
    Texture plain[4];
    Texture grey[4];
};

inline constexpr std::array<const char*, 10> weaponVariantNames = {
    "", "sword", "axe", "club", "spear", "bow", "rod", "staff", "greataxe", "maul"};
inline constexpr std::array<const char*, 2> gearLayerNames = {"hat", "cloak"};
// The outfit looks that carry weapon variants: wanderer, bulwark knight,
// strider ranger, kindler mage, zarvospeaker druid, merchant.
inline constexpr std::array<mmo::u16, 6> outfitLooks = {1, 82, 83, 84, 85, 86};

// Reads a description into sheet (texture untouched); never fails.
void readSheetDescription(std::istream& in, SpriteSheet& sheet);

// path is without extension: path.png and path.txt.
SpriteSheet loadSpriteSheet(SDL_Renderer* renderer, const std::string& path);

// The gear layer sheet name of the wanderer for weapon variant v and layer l.
std::string gearSheetName(int variant, int layer);
