// The Dazi Ziza Store window: the frame with the balance and the account's
// lines, the page tabs and the tiles of pages 0 to 4 with a walking preview of
// the player's figure. Page 5 and the dialogs are store_dialogs.cpp's. Every
// rectangle a press is tested against is rebuilt here each frame.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"
#include "client/session/creature_kinds.hpp"
#include "client/world_view/creature_art.hpp"
#include "shared/files.hpp"

namespace {

// Draws the store window anew each frame from the account's premium record and the store's own
// state. drawStore lays out the frame, the header and the tabs, hands the area below them to the
// tiles or to the send page, and draws a dialog last so that it lies on top. drawStoreItems turns
// the listings of the current page into tiles and records which buttons take a press.
// drawOutfitPreview paints the figure in each tile from the clock alone, so it keeps no animation
// state between frames.
constexpr Colour kDearer = colourOf(230, 120, 110);
constexpr Colour kRule = colourOf(84, 68, 40);

// Indexed by StorePage value, so the order must stay that of the enum, and a new page needs a
// label here before the tab loop in drawStore reaches it.
constexpr const char* kPageLabels[6] = {"Premium", "Titles", "Services", "Looks", "Mounts", "Send marks"};

const char* const kPremiumPoints[5] = {"The continent of Dawnmark, and Gull Rock", "The Merchant outfit",
                                       "Premium mounts", "Premium houses", "For every character on the account"};

// Falls back to the first animation in the map when the sheet has no "walk", and gives null only
// when it has none at all. The pointer leads into the sheet's own map, so it must not outlive the
// sheet.
const SheetAnimation* walkAnimation(const SpriteSheet& sheet) {
    const auto walk = sheet.animations.find("walk");
    if (walk != sheet.animations.end()) return &walk->second;
    return sheet.animations.empty() ? nullptr : &sheet.animations.begin()->second;
}

} // namespace

// Turns the price reddish when the balance is smaller than it; a balance equal to the price still
// shows gold. Returns the x where the text ends, so that a caller can go on drawing on the same
// line.
float Client::drawMarkPrice(u32 price, float x, float y, float scale) {
    drawMarkIcon(x, y - 2 * scale, 12 * scale);
    const std::string text = marksText(price, false);
    drawText(text, x + 15 * scale, y, premium.marks >= price ? Theme::Gold : kDearer, scale);
    return x + 15 * scale + textWidth(text, scale);
}

void Client::drawStore(u64 now) {
    // All hit lists and rectangles are emptied before the test for an open store. Were the test
    // first, closing the window would leave the last frame's buttons behind for presses to find.
    store.tabHits.clear();
    store.buyHits.clear();
    store.titleHits.clear();
    store.rect = store.closeRect = store.okRect = store.cancelRect = store.sendRect = SDL_FRect{};
    for (SDL_FRect& r : store.fieldRects) r = {};
    if (!store.open) return;
    const auto s = static_cast<float>(uiScale);
    // The window wants 720 by 500 scaled units but gives way to a small view, keeping 8 units free
    // on each side. Everything further in is placed from W and H, so it follows the shrunken size.
    const float W = std::min(720 * s, viewRect.w - 16 * s), H = std::min(500 * s, viewRect.h - 16 * s);
    const float x = std::floor(viewRect.x + (viewRect.w - W) / 2), y = std::floor(viewRect.y + (viewRect.h - H) / 2);
    store.rect = {x, y, W, H};
    fillRect(viewRect, colourOf(0, 0, 0, 90));
    store.closeRect = drawWindowFrame(store.rect, "Dazi Ziza Store");

    if (markLarge) {
        const SDL_FRect big{x + 12 * s, y + 25 * s, 28 * s, 28 * s};
        SDL_RenderTexture(renderer, markLarge.texture, nullptr, &big);
    } else {
        drawMarkIcon(x + 14 * s, y + 28 * s, 24 * s);
    }
    const std::string balance = premium.received ? marksText(premium.marks, false) : "...";
    drawText(balance, x + 44 * s, y + 32 * s, Theme::Gold, 2 * s);
    // The balance is drawn at twice the scale, so its width is measured at scale 1 and multiplied
    // by 2 * s to find where the unit's name starts.
    drawText("Dazi Zizas", x + 44 * s + 2 * s * textWidth(balance, 1) + 6 * s, y + 38 * s, Theme::TextGrey, s);

    const float right = x + W - 14 * s;
    if (premium.received) {
        const u32 days = premium.premiumDays;
        const std::string line = days > 0 ? "Premium: " + std::to_string(days) + (days == 1 ? " day left" : " days left")
                                          : "Free account";
        drawText(line, right - textWidth(line, s), y + 32 * s, days > 0 ? Theme::Gold : Theme::TextGrey, s);
        const std::string slots = std::to_string(premium.slotsUsed) + " of " + std::to_string(premium.slotsTotal) +
                                  " character slots used";
        drawText(slots, right - textWidth(slots, s), y + 44 * s, Theme::TextGrey, s);
    }
    if (premium.foundingDays) {
        std::string line = "Founding days: anything bought now makes your account a Founder, for good.";
        if (!premium.foundingEnd.empty()) line += " Until " + premium.foundingEnd + ".";
        drawText(fitText(line, W - 28 * s, s), x + 14 * s, y + 58 * s, colourOf(230, 200, 120), s);
    }

    float tx = x + 14 * s;
    for (i32 page = PremiumPage; page <= SendMarksPage; ++page) {
        // Skipped pages leave no gap, because tx moves on only after a tab is drawn. The hit
        // record therefore carries the page number and not the tab's position in the row.
        if (!storeHasPage(page)) continue;
        const std::string label = kPageLabels[page];
        const SDL_FRect tab{tx, y + 74 * s, textWidth(label, s) + 20 * s, 18 * s};
        if (page == store.page) {
            fillRect(tab, Theme::SelectedFill);
            drawBevel(tab, Theme::Gold, Theme::EdgeDark);
            drawText(label, tx + 10 * s, tab.y + 5 * s, Theme::TextWhite, s);
        } else {
            drawButtonFace(tab, label);
        }
        store.tabHits.push_back({tab, page});
        tx = tab.x + tab.w + 4 * s;
    }
    if (store.busy) {
        const std::string waiting = "Waiting for the store...";
        drawText(waiting, right - textWidth(waiting, s), y + 79 * s, Theme::TextGrey, s);
    }

    const SDL_FRect area{x + 14 * s, y + 98 * s, W - 28 * s, H - 110 * s};
    fillRect(area, colourOf(22, 25, 32));
    drawBevel(area, Theme::EdgeDark, Theme::EdgeLight);
    // Until the premium record has arrived there are no listings to show, so no page is drawn, and
    // the item and title hit lists stay empty.
    if (!premium.received) {
        drawText("Opening the store...", area.x + 10 * s, area.y + 10 * s, Theme::TextGrey, s);
    } else if (store.page == SendMarksPage) {
        drawStoreSend(area, now);
    } else {
        drawStoreItems(area, now);
    }

    // The confirmation goes before the notice: when both are due, only the confirmation is drawn,
    // and the notice shows once nothing is left to confirm.
    if (store.selected >= 0 || store.confirmSend) drawStoreConfirm(now);
    else if (store.notice.shown) drawStoreNotice();
}

void Client::drawStoreItems(const SDL_FRect& area, u64 now) {
    const auto s = static_cast<float>(uiScale);
    float y0 = area.y + 8 * s;
    std::vector<StoreListing> shown;
    // Listings keep the server's order within a page. The listing id indexes the catalogue
    // directly and the array's operator[] does not check it, so every id has to be below
    // kStoreItemCount.
    for (const StoreListing& l : premium.listings)
        if (storeItems[l.id].page == store.page) shown.push_back(l);

    if (store.page == TitlesPage) {
        const std::string label = "Shown under your name:";
        drawText(label, area.x + 8 * s, y0 + 5 * s, Theme::TextGrey, s);
        float bx = area.x + 8 * s + textWidth(label, s) + 8 * s;
        for (int t = 0; t <= 4; ++t) {
            // Title t is owned when bit t - 1 is set, and "None" needs no bit. With ownedTitles at
            // 5 (binary 101) the row offers None, title 1 and title 3.
            if (t > 0 && (premium.ownedTitles >> (t - 1) & 1) == 0) continue;
            const std::string name = t == 0 ? "None" : storeTitles[static_cast<std::size_t>(t)].shown;
            const SDL_FRect button{bx, y0, textWidth(name, s) + 16 * s, 18 * s};
            // A button that would pass the right edge ends the row before it is drawn or recorded,
            // so no press can land on a title the player does not see.
            if (button.x + button.w > area.x + area.w - 6 * s) break;
            const bool worn = t == premium.wornTitle;
            fillRect(button, worn ? Theme::SelectedFill : colourOf(40, 44, 56));
            drawBevel(button, worn ? Theme::Gold : Theme::EdgeLight, Theme::EdgeDark);
            drawText(name, bx + 8 * s, y0 + 5 * s, worn ? Theme::TextWhite : Theme::Gold, s);
            store.titleHits.push_back({button, t});
            bx = button.x + button.w + 4 * s;
        }
        y0 += 26 * s;
    }

    // Two columns need an area of at least 520 units. In the full 720 unit window the area is 692
    // wide, which leaves (692 - 3 * 8) / 2 = 334 units for each tile.
    const int columns = area.w >= 520 * s ? 2 : 1;
    const float tileW = (area.w - static_cast<float>(columns + 1) * 8 * s) / static_cast<float>(columns);
    const float tileH = 108 * s;
    int n = 0;
    // Draws the shared part of a tile and hands its rectangle and the preview's back through the
    // two reference parameters; the caller fills in the preview, the price and the button. The
    // place in the grid comes from n, which each call advances, so tiles appear in call order.
    // badgeWidth narrows the text column to keep a picture at the right free of text.
    auto drawStoreTile = [&](const std::string& name, const std::string& description, SDL_FRect& tile,
                             SDL_FRect& preview, float badgeWidth) {
        tile = {area.x + 8 * s + static_cast<float>(n % columns) * (tileW + 8 * s),
                y0 + static_cast<float>(n / columns) * 116 * s, tileW, tileH};
        ++n;
        const bool hover = mmo::pointInRect(tile, mouseX, mouseY);
        fillRect(tile, hover ? colourOf(40, 44, 56) : colourOf(30, 33, 42));
        fillRect({tile.x + 1, tile.y + 1, tile.w - 2, 20 * s}, hover ? colourOf(52, 54, 64) : colourOf(38, 41, 52));
        drawBevel(tile, hover ? colourOf(150, 128, 82) : Theme::EdgeLight, Theme::EdgeDark);
        preview = {tile.x + 6 * s, tile.y + 6 * s, 104 * s, tileH - 12 * s};
        const float tx = preview.x + preview.w + 9 * s;
        const float column = tile.x + tile.w - 8 * s - tx - badgeWidth;
        drawText(fitText(name, column, s), tx, tile.y + 7 * s, Theme::Gold, s);
        fillRect({tx, tile.y + 21 * s, tile.x + tile.w - 8 * s - tx, 1}, kRule);
        const std::vector<std::string> lines = wrapText(description, column, s);
        // At most four lines of the description are drawn, since the price and the button take the
        // bottom of the tile. Longer text is cut off without a mark.
        for (std::size_t i = 0; i < lines.size() && i < 4; ++i)
            drawText(lines[i], tx, tile.y + 27 * s + static_cast<float>(i) * 13 * s, colourOf(196, 198, 206), s);
    };

    const CreatureView* own = findCreature(ownId);
    // The player's own figure may not be known yet; the previews then use look 1 with plain
    // colours.
    const u16 ownLook = own != nullptr ? own->look : 1;
    static constexpr u8 kPlain[4] = {0, 0, 0, 0};
    const u8* colours = own != nullptr ? own->colours : kPlain;
    u16 premiumLook = ownLook;
    // The loop does not stop at a match, so the last premium-only row of the table decides the
    // look. Without such a row the player's own look stays.
    for (const OutfitRow& row : outfitTable)
        if (row.premiumOnly) premiumLook = otherCut == 1 && row.otherCutLook != 0 ? row.otherCutLook : row.look;
    // The 30-day price is the yardstick for the savings ribbon, so it is looked up before any tile
    // is drawn. It stays 0 when the server does not list that item, and then no ribbon appears.
    u32 monthPrice = 0;
    for (const StoreListing& l : premium.listings)
        if (storeItems[l.id].kind == PremiumTime && storeItems[l.id].value == 30) monthPrice = l.price;

    // The Founder title gets a tile of its own that comes from no listing and has no Buy button.
    // It is drawn first and takes place 0 in the grid, so the page's listings follow from place 1.
    if (store.page == TitlesPage) {
        SDL_FRect tile, preview;
        const float badge = founderBadge ? 50 * s : 0;
        drawStoreTile("Title: Founder", storeTitles[1].description, tile, preview, badge);
        drawOutfitPreview(preview, ownLook, 0, colours, "Founder", now);
        if (founderBadge) {
            const SDL_FRect dst{tile.x + tile.w - 50 * s - 5 * s, tile.y + 24 * s, 50 * s, 50 * s};
            SDL_RenderTexture(renderer, founderBadge.texture, nullptr, &dst);
        }
        const float sx = preview.x + preview.w + 9 * s, sy = tile.y + tile.h - 18 * s;
        if (premium.ownedTitles & 1) drawText("Yours", sx, sy, Theme::Good, s);
        else
            drawText(premium.foundingDays ? "Buy anything to earn it" : "The founding days are over", sx, sy,
                     Theme::TextGrey, s);
    }

    for (const StoreListing& l : shown) {
        const StoreItem& item = storeItems[l.id];
        // A title item's value is the title's number minus 1, so the row is value + 1. Values up
        // to 3 reach the last of the five rows; anything larger falls back to the catalogue's
        // description and an empty caption.
        const bool titled = item.kind == TitleItem && item.value < 4;
        SDL_FRect tile, preview;
        drawStoreTile(item.name, titled ? storeTitles[item.value + 1u].description : item.description, tile, preview,
                      0);
        switch (item.kind) {
        case PremiumTime: {
            drawOutfitPreview(preview, premiumLook, 4, kPlain, std::to_string(item.value) + " days", now);
            // The ribbon compares the price per day with the 30-day item's, in percent: price *
            // 3000 / (monthPrice * days). With 30 days at 250 and 90 days at 600 that is 1800000 /
            // 22500 = 80, so the ribbon says "Save 20%". The products are 64-bit because a 32-bit
            // price times 3000 could overflow. The breaks leave only the switch, so the price and
            // the button are still drawn.
            if (monthPrice == 0 || item.value <= 30) break;
            // Signed: a listing dearer per day than the 30-day one saves nothing.
            const i64 saving = 100 - static_cast<i64>(static_cast<u64>(l.price) * 3000 /
                                                      (static_cast<u64>(monthPrice) * item.value));
            if (saving <= 0) break;
            const SDL_FRect ribbon{preview.x + 1, preview.y + 1, preview.w - 2, 13 * s};
            fillRect(ribbon, colourOf(150, 46, 40));
            fillRect({ribbon.x, ribbon.y + 13 * s - 1, ribbon.w, 1}, colourOf(232, 198, 120));
            const std::string text = "Save " + std::to_string(saving) + "%";
            drawText(text, preview.x + (preview.w - textWidth(text, s)) / 2, ribbon.y + 3 * s, Theme::TextWhite, s);
            break;
        }
        case TitleItem:
            drawOutfitPreview(preview, ownLook, 0, colours, titled ? storeTitles[item.value + 1u].shown : "", now);
            break;
        case SexChange: {
            u16 look = ownLook;
            // Shows the look the player does not wear now: the plain one if the other cut is on,
            // otherwise the other cut's. A row without a second look shows its only one, and a
            // look outside the table is shown unchanged.
            if (const OutfitRow* row = outfitRow(ownLook))
                look = otherCut == 1 ? row->look : row->otherCutLook != 0 ? row->otherCutLook : row->look;
            drawOutfitPreview(preview, look, 0, colours, "The other cut", now);
            break;
        }
        case NameChange: drawOutfitPreview(preview, ownLook, 0, colours, "A new name", now); break;
        case CharacterSlot: drawOutfitPreview(preview, ownLook, 0, colours, "+1 slot", now); break;
        default: drawOutfitPreview(preview, ownLook, 0, colours, "", now); break;
        }
        drawMarkPrice(l.price, preview.x + preview.w + 9 * s, tile.y + tile.h - 19 * s, s);
        const SDL_FRect box{tile.x + tile.w - 84 * s, tile.y + tile.h - 26 * s, 76 * s, 20 * s};
        // States 1 and 2 replace the button with a word and record no hit. Every other value,
        // known or not, is treated as buyable.
        if (l.state == 1 || l.state == 2) {
            const std::string text = l.state == 1 ? "Owned" : "Not now";
            drawText(text, box.x + (box.w - textWidth(text, s)) / 2, box.y + 6 * s,
                     l.state == 1 ? Theme::Good : Theme::TextGrey, s);
        } else {
            // One purchase at a time: until the store answers, Buy takes no press.
            drawButtonFace(box, "Buy", !store.busy);
            if (!store.busy) store.buyHits.push_back({box, l.id});
        }
    }

    if (store.page == PremiumPage && !shown.empty()) {
        // Rounds up to whole rows: 5 tiles in 2 columns give (5 + 1) / 2 = 3. The list of benefits
        // starts below the last row, and is left out altogether when fewer than 84 units remain
        // above the footer line.
        const int rows = (n + columns - 1) / columns;
        const float by = static_cast<float>(rows) * 116 * s + y0 + 6 * s;
        if (area.y + area.h - 18 * s > 84 * s + by) {
            const std::string heading = "What premium time gives";
            drawText(heading, area.x + 8 * s, by, Theme::Gold, s);
            const float ruleX = area.x + 8 * s + textWidth(heading, s) + 6 * s;
            fillRect({ruleX, by + 5 * s, area.x + area.w - 8 * s - ruleX, 1}, kRule);
            for (int i = 0; i < 5; ++i) {
                const float row = by + 18 * s + static_cast<float>(i / 2) * 15 * s;
                const float px = area.x + 14 * s + (i % 2 == 1 ? area.w / 2 : 0);
                fillRect({px, row + 3 * s, 4 * s, 4 * s}, colourOf(232, 198, 120));
                drawText(kPremiumPoints[i], px + 10 * s, row, colourOf(214, 214, 220), s);
            }
        }
    }
    // The titles page is left out because its Founder tile is there even with no listings.
    if (shown.empty() && store.page != TitlesPage)
        drawText("Nothing here yet.", area.x + 10 * s, y0, Theme::TextGrey, s);
    drawText(fitText("Nothing here gives power: no experience, skills, gear, potions or loot.", area.w - 16 * s, s),
             area.x + 8 * s, area.y + area.h - 14 * s, Theme::TextGrey, s);
}

void Client::drawOutfitPreview(const SDL_FRect& box, u16 look, u8 mount, const u8 colours[4],
                               const std::string& caption, u64 now) {
    const auto s = static_cast<float>(uiScale);
    fillRect(box, colourOf(17, 19, 27));
    const SDL_FRect floorBand{box.x + 1, box.y + 0.62f * box.h, box.w - 2, 0.38f * box.h - 1};
    fillRect(floorBand, colourOf(40, 34, 28));
    fillRect({floorBand.x, floorBand.y, floorBand.w, 1}, colourOf(96, 78, 46));
    const std::vector<std::string> lines =
        caption.empty() ? std::vector<std::string>{} : wrapText(caption, box.w - 6 * s, s);
    // Height of the caption strip: 12 units a line and 3 of padding, so two lines take 27. The
    // figure is fitted into what remains above it, and an empty caption gives the figure the whole
    // box.
    const float c = lines.empty() ? 0 : static_cast<float>(lines.size()) * 12 * s + 3 * s;
    const float fx = box.x + 3 * s, fy = box.y + 3 * s, fw = box.w - 6 * s, fh = box.h - 6 * s - c;
    const SDL_Rect clip{static_cast<int>(box.x + 1), static_cast<int>(box.y + 1), static_cast<int>(box.w - 2),
                        static_cast<int>(box.h - c) - 2};
    SDL_Rect outer{};
    // The caller's clip is saved here and put back after the figure is drawn; passing null turns
    // clipping off again if there was none. Without the clip a magnified figure would spill over
    // the caption and the neighbouring tiles.
    const bool clipped = SDL_RenderClipEnabled(renderer);
    if (clipped) SDL_GetRenderClipRect(renderer, &outer);
    SDL_SetRenderClipRect(renderer, &clip);

    // A throwaway creature with just the fields set that the drawing helpers are given here; it
    // never enters the world's list of creatures.
    CreatureView figure;
    figure.player = 1;
    figure.look = look;
    figure.mount = mount;
    std::copy(colours, colours + 4, figure.colours);
    figure.health = figure.maxHealth = 1;
    static constexpr Direction kTurn[4] = {Direction::South, Direction::West, Direction::North, Direction::East};
    // Turns a quarter every 1600 ms, a full round in 6.4 seconds. At now = 5000 the index is 5000
    // / 1600 = 3, which is East. All previews share the clock and so turn together.
    const Direction facing = kTurn[now / 1600 % 4];
    figure.facing = static_cast<u8>(facing);
    const auto sheet = creatureSheets.find(look);
    if (sheet != creatureSheets.end() && sheet->second.texture) {
        // If no valid mounted outfit comes back, the figure is drawn on foot by the branch below.
        // A valid mount that lacks a walk animation leaves the box without a figure.
        const MountedOutfit m = mount != 0 ? mountedOutfit(figure) : MountedOutfit{};
        if (m.valid) {
            const auto walk = m.mount->animations.find("walk");
            if (walk != m.mount->animations.end() && m.mount->frameWidth > 0) {
                const int frames = std::max(walk->second.frames, 1);
                // Scales the frame to fit the box and then enlarges it by 1.7, so its edges may
                // pass the box and are cut by the clip. The 30 added to the height leaves room for
                // the rider above the mount.
                const float k = 1.7f * std::min(fh / static_cast<float>(m.mount->frameHeight + 30),
                                                fw / static_cast<float>(m.mount->frameWidth));
                drawMountedOutfit(m, figure.colours, facing, walk->second, static_cast<int>(now / 130 % frames),
                                  true, now, fx + fw / 2, fy + fh - 8 * s, k);
            }
        } else if (const SheetAnimation* walk = walkAnimation(sheet->second)) {
            const SpriteSheet& sh = sheet->second;
            const int frames = std::max(walk->frames, 1);
            const float k = 1.3f * std::min(fh / static_cast<float>(std::max(sh.frameHeight, 1)),
                                            fw / static_cast<float>(std::max(sh.frameWidth, 1)));
            // The sheet holds the steps of the walk side by side and the facings in rows. The step
            // changes every 160 ms, and the mask keeps the row index within 0 to 3.
            const SDL_FRect src{static_cast<float>(static_cast<int>(now / 160 % frames) * sh.frameWidth),
                                static_cast<float>(walk->row[figure.facing & 3] * sh.frameHeight),
                                static_cast<float>(sh.frameWidth), static_cast<float>(sh.frameHeight)};
            const float dw = k * static_cast<float>(sh.frameWidth), dh = k * static_cast<float>(sh.frameHeight);
            const SDL_FRect dst{fx + (fw - dw) / 2, fy + (fh - dh) / 2, dw, dh};
            // Looks above 238 use name 0, which keeps the index inside the name table.
            drawOutfitLayers(sh, creatureKindNames[look <= 238 ? look : 0], figure.colours, &src, &dst, false, 0, 1.0f);
        }
    }
    SDL_SetRenderClipRect(renderer, clipped ? &outer : nullptr);

    if (c > 0) {
        const SDL_FRect band{box.x + 1, box.y + box.h - c - 1, box.w - 2, c};
        fillRect(band, colourOf(12, 13, 18));
        fillRect({band.x, band.y, band.w, 1}, colourOf(112, 88, 44));
        for (std::size_t i = 0; i < lines.size(); ++i)
            drawText(lines[i], box.x + (box.w - textWidth(lines[i], s)) / 2,
                     band.y + 3 * s + static_cast<float>(i) * 12 * s, Theme::Gold, s);
    }
    drawBevel(box, Theme::EdgeDark, colourOf(150, 128, 82));
}
