/*
 * Looks up a sprite sheet by name and loads it on first use, keeping even an empty result in
 * sheetCache; the caller borrows the cached pointer, or gets null when the sheet has no texture.
 */
#include "shared/assets.hpp"
#include "client/core/client.hpp"

SpriteSheet* Client::loadSheet(const std::string& name) {
    auto it = sheetCache.find(name);
    if (it == sheetCache.end()) {
        // A name that failed once is remembered and never tried again.
        const std::string path = assetsFolder + "/" + name;
        std::unique_ptr<SpriteSheet> sheet;
        if (mmo::assets::exists(path + ".txt") && mmo::assets::exists(path + ".png"))
            sheet = std::make_unique<SpriteSheet>(loadSpriteSheet(renderer, path));
        it = sheetCache.emplace(name, std::move(sheet)).first;
    }
    SpriteSheet* sheet = it->second.get();
    return sheet && sheet->texture ? sheet : nullptr;
}
