#pragma once
// Sprite sheets: a grid of equal frames in a PNG and a description naming its
// animations, frame size, anchor and saddle points.
#include <array>
#include <istream>
#include <map>
#include <string>
#include <vector>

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

// The outfit colour ramp: index 1..133 (7 rows of 19); white outside it.
void outfitColour(int index, mmo::u8& r, mmo::u8& g, mmo::u8& b);

// The pixel buffers behind a tint sprite and an outfit's layers, RGBA bytes
// of the picture's size; kept apart from the textures so they can be checked.
struct TintPixels {
    std::vector<mmo::u8> fixed; // alpha 254 made opaque
    std::vector<mmo::u8> grey;  // every other visible pixel as a grey level
};
TintPixels splitTintPixels(const mmo::u8* rgba, int width, int height);

struct OutfitPixels {
    std::vector<mmo::u8> base;
    std::vector<mmo::u8> plain[4]; // head, body, legs, feet
    std::vector<mmo::u8> grey[4];
};
// metal: a weapon variant sheet, whose bright grey blades stay untinted.
OutfitPixels splitOutfitPixels(const mmo::u8* rgba, int width, int height, int frameWidth, int frameHeight,
                               bool metal);
