// Entering the world, server texts, single tiles, things lying on
// tiles and figure labels.
#include "client/session/server_messages.hpp"

namespace {

void sendRequest(Client& c, mmo::Writer request) { c.send(request); }

} // namespace

namespace messages {

// As read, except that the own id is taken even when its read fails.
void enteredWorld(Client& c, u8, mmo::Reader& r, u64) {
    c.ownId = r.u32();
    c.resetOnEnteringWorld();
    const u8 premium = r.u8();
    const u8 privileged = optionalU8(r);
    const u8 body = optionalU8(r);
    c.isPremium = premium != 0;
    c.privileged = privileged != 0;
    c.otherCut = body == 1;
    c.accountStage = InWorld;
    c.minimapPending = 1;
    sendRequest(c, fightModeRequest(static_cast<u8>(c.fightMode)));
    c.protection.lockEnd = 0;
    if (!c.secureMode) sendRequest(c, secureModeRequest(false));
    sendRequest(c, storeStateRequest());
    if (!c.guideSeen && !c.optionsWindow.guidePages.empty()) {
        c.optionsWindow.open = 1;
        c.optionsWindow.tab = GuideTab;
        c.optionsWindow.guidePage = 0;
        c.guideSeen = 1;
        c.saveSettings();
    }
}

// As read. The text is shown once, under the account panel; the title
// background keeps the connection's and the update's own sentences.
void serverText(Client& c, u8, mmo::Reader& r, u64) {
    c.serverWords = r.str(kMaxStr);
    c.accountMessage = c.serverWords;
    if (c.sessionPending) {
        c.sessionPending = 0;
        c.accountStage = SignIn;
        return;
    }
    if (c.accountName.empty())
        c.disconnectText = c.serverWords;
    else if (c.accountStage == EnteringWorld)
        c.accountStage = CharacterList;
}

// Whole.
void thingsOnTile(Client& c, u8, mmo::Reader& r, u64) {
    const TilePos pos = readPos(r);
    const u8 n = r.u8();
    std::array<ItemSlot, 255> read{};
    readSlots(r, std::span(read.data(), n));
    if (!r.ok) return;
    const u64 key = positionKey(pos);
    if (n == 0)
        c.thingsOnTiles.erase(key);
    else
        c.thingsOnTiles[key].assign(read.begin(), read.begin() + n);
    c.figureLabels.erase(key);
}

// Whole.
void oneTile(Client& c, u8, mmo::Reader& r, u64) {
    const TilePos pos = readPos(r);
    Tile tile;
    tile.ground = r.u16();
    tile.object = r.u16();
    if (!r.ok) return;
    c.groundMap[positionKey(pos)] = tile;
    c.forgetRoofPieces(pos.x, pos.y, 1, 1, static_cast<mmo::i8>(pos.z));
}

// Whole.
void figureLabel(Client& c, u8, mmo::Reader& r, u64) {
    const TilePos pos = readPos(r);
    FigureLabel label;
    label.name = r.str(kMaxStr);
    label.second = r.str(kMaxStr);
    label.outfit = r.u16();
    for (u8& colour : label.colours) colour = r.u8();
    if (!r.ok) return;
    const u64 key = positionKey(pos);
    if (label.name.empty())
        c.figureLabels.erase(key);
    else
        c.figureLabels[key] = std::move(label);
}

} // namespace messages
