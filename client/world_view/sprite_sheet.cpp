#include "client/world_view/sprite_sheet.hpp"

#include "shared/assets.hpp"
#include "client/core/asset_texts.hpp"

// The description lists facings south, east, north, west; the sheet keeps
// them by Direction (north 0, east 1, south 2, west 3).
static constexpr int kFileFacing[4] = {2, 1, 0, 3};

void readSheetDescription(std::istream& in, SpriteSheet& sheet) {
    if (!readNumber(in, sheet.frameWidth) || !readNumber(in, sheet.frameHeight) ||
        !readNumber(in, sheet.anchorX) || !readNumber(in, sheet.anchorY))
        return;
    // Frames beyond any picture's size cut nothing: the description counts as missing.
    if (!artSize(sheet.frameWidth) || !artSize(sheet.frameHeight) || !artOffset(sheet.anchorX) ||
        !artOffset(sheet.anchorY)) {
        sheet.frameWidth = sheet.frameHeight = sheet.anchorX = sheet.anchorY = 0;
        return;
    }
    std::string word;
    while (in >> word) {
        if (word == "saddle") {
            SheetPoint points[4];
            bool whole = true;
            for (int i = 0; i < 4 && whole; ++i)
                whole = readNumber(in, points[i].x) && readNumber(in, points[i].y);
            bool inRange = true;
            for (const SheetPoint& p : points) inRange = inRange && artOffset(p.x) && artOffset(p.y);
            if (inRange) {
                for (int i = 0; i < 4; ++i) sheet.saddle[kFileFacing[i]] = points[i];
                sheet.hasSaddle = whole;
            }
            if (!whole) return;
            continue;
        }
        SheetAnimation a;
        a.frames = 1;
        bool whole = readNumber(in, a.frames);
        if (!whole && in.eof()) a.frames = 1;
        for (int i = 0; i < 4 && whole; ++i) whole = readNumber(in, a.row[kFileFacing[i]]);
        // A count of 0 or less is kept: the drawers show such an animation as
        // its frame 0 and never divide by the count.
        bool inRange = artOffset(a.frames);
        for (const int row : a.row) inRange = inRange && artSize(row);
        if (inRange) sheet.animations[word] = a;
        if (!whole) return;
    }
}

SpriteSheet loadSpriteSheet(SDL_Renderer* renderer, const std::string& path) {
    SpriteSheet sheet;
    sheet.texture = loadTexture(renderer, path + ".png");
    auto text = mmo::assets::openText(path + ".txt");
    readSheetDescription(text, sheet);
    return sheet;
}

std::string gearSheetName(int variant, int layer) {
    std::string name = "wanderer";
    if (variant != 0) name += std::string("__") + weaponVariantNames[variant];
    return name + "__" + gearLayerNames[layer];
}
