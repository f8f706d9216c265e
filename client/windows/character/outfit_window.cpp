// The outfit window: choosing an outfit, its add-ons, a mount and a title,
// the turning preview of the choice, and sending it. Every press while it is
// open ends here.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "client/session/creature_kinds.hpp"
#include "client/session/game_tables.hpp"
#include "client/session/requests.hpp"
#include "client/ui/toolkit.hpp"
#include "client/world_view/creature_art.hpp"
#include "shared/files.hpp"

namespace {

// The veil at the end of drawOutfitPreview uses the same red, green and blue, so change both
// together.
constexpr Colour kPreviewFill = colourOf(24, 28, 36);
// Bounds the index used for kExtras, outfitTable and addonMasks alike, so those tables need at
// least this many rows, in the same order.
constexpr int kRows = 6;
// Mounts are numbered 1 to 4, with 0 for on foot; in mounts.owned, mount 1 is counted from bit 0.
constexpr int kMountKinds = 4;

// What this window adds to the outfit rows: the add-on pieces (bit 1, bit 2) and
// the order that wears the outfit (0 none).
struct OutfitExtras {
    // 3 means both pieces exist and 0 means none, in which case drawOutfit leaves the whole
    // Add-ons block out.
    mmo::u8 addonMask;
    const char* pieces[2];
    mmo::u8 order;
};
// Matched to outfitTable by position only. Rows 1 to 4 each belong to one order; the first and the
// last are open to all orders.
constexpr OutfitExtras kExtras[kRows] = {
    {3, {"Hat", "Cloak"}, 0}, {0, {"Add-on", "Add-on"}, 1}, {0, {"Add-on", "Add-on"}, 2},
    {0, {"Add-on", "Add-on"}, 3}, {0, {"Add-on", "Add-on"}, 4}, {0, {"Add-on", "Add-on"}, 0},
};

// Tells why an outfit cannot be worn, so that the button can say it and not just refuse.
enum OutfitLock : int { Wearable = 0, PremiumOnly = 1, NotSworn = 2 };

// An empty rectangle is no target, so a button that was not drawn cannot be pressed.
bool hit(const SDL_FRect& r, float x, float y) { return r.w > 0 && mmo::pointInRect(r, x, y); }

// Turns the stored choice into a valid index: -1 gives 0 and 9 gives 5.
std::size_t rowOf(mmo::i32 outfit) { return static_cast<std::size_t>(std::clamp<mmo::i32>(outfit, 0, kRows - 1)); }

// The premium test comes first, so a row that fails both reports PremiumOnly.
int lockOf(std::size_t row, bool premium, mmo::u8 order) {
    if (outfitTable[row].premiumOnly && !premium) return PremiumOnly;
    if (kExtras[row].order != 0 && kExtras[row].order != order) return NotSworn;
    return Wearable;
}

// The row a creature showing this look wears: its own look or the row's second look.
int rowOfShownLook(mmo::u16 look) {
    // All first looks are tried before any second look. A look found in neither gives row 0, so
    // the caller gets a usable index.
    const int row = outfitIndexOfLook(look);
    if (row >= 0) return row;
    for (std::size_t i = 0; i < outfitTable.size(); ++i)
        if (secondLook(outfitTable[i].look) == look) return static_cast<int>(i);
    return 0;
}

// Null when the sheet lacks the animation. The pointer leads into the sheet's own map, so it must
// not outlive that entry.
const SheetAnimation* animation(const SpriteSheet& sheet, const char* name) {
    const auto it = sheet.animations.find(name);
    return it == sheet.animations.end() ? nullptr : &it->second;
}

// Facing south, west, north, east in turn.
Direction turningFacing(mmo::u64 now, mmo::u64 every) {
    constexpr Direction kTurn[4] = {Direction::South, Direction::West, Direction::North, Direction::East};
    // The facing depends on the clock alone, so no state is kept. With every at 1600, a now of
    // 5000 gives 3, East, and 6400 starts over at South.
    return kTurn[now / every % 4];
}

} // namespace

// Gives -1 for a look that is no outfit's own, which lets rowOfShownLook go on to the second
// looks.
int outfitIndexOfLook(mmo::u16 look) {
    for (std::size_t i = 0; i < outfitTable.size(); ++i)
        if (outfitTable[i].look == look) return static_cast<int>(i);
    return -1;
}

// Starts the choice from what is worn now, so confirming at once changes neither the title nor the
// mount. If the player's own creature is not found, the outfit and add-ons chosen last stay.
void Client::openOutfitWindow() {
    OutfitWindow& w = outfitWindow;
    w.open = 1;
    optionsWindow.open = 0;
    if (const CreatureView* me = findCreature(ownId)) {
        w.outfit = rowOfShownLook(me->look);
        std::fill(std::begin(w.colours), std::end(w.colours), u8{0});
        w.addons = me->addons;
    }
    // Until the premium state has arrived the title stands at 0, and outfitClick then sends no
    // title at all, so this 0 does not take a worn one off.
    w.title = premium.received ? premium.wornTitle : 0;
    w.mount = mounts.riding ? mounts.kind : 0;
    auto request = storeStateRequest();
    send(request);
}

// Handles a press against the rectangles of the last drawOutfit. The choices change only this
// window's record; nothing is sent until the confirm button is pressed.
void Client::outfitClick(float x, float y) {
    OutfitWindow& w = outfitWindow;
    const int index = static_cast<int>(rowOf(w.outfit));
    // Adding kRows - 1 steps back without going below zero: from 0 it gives 5 % 6 = 5, the last
    // row.
    if (hit(w.previousOutfit, x, y)) w.outfit = (index + kRows - 1) % kRows;
    if (hit(w.nextOutfit, x, y)) w.outfit = (index + 1) % kRows;
    if (hit(w.previousMount, x, y)) w.mount = nextOwnedMount(mounts.owned, w.mount, -1);
    if (hit(w.nextMount, x, y)) w.mount = nextOwnedMount(mounts.owned, w.mount, 1);
    if (hit(w.previousTitle, x, y)) w.title = nextOwnedTitle(premium.ownedTitles, w.title, -1);
    if (hit(w.nextTitle, x, y)) w.title = nextOwnedTitle(premium.ownedTitles, w.title, 1);
    // Taken again, since the arrows above may have moved w.outfit.
    const std::size_t chosen = rowOf(w.outfit);
    const u8 ownedAddons = addonMasks[chosen];
    // Flips the piece's bit, and only for a piece owned for this outfit: with w.addons at 1, a
    // press on the second gives 1 ^ 2 = 3, and another gives 1 again.
    for (int i = 0; i < 2; ++i)
        if (hit(w.addonToggles[i], x, y) && (ownedAddons >> i) & 1u) w.addons ^= static_cast<u8>(1u << i);
    // For a locked outfit the press does nothing but click, and the window stays open.
    if (hit(w.confirm, x, y) && lockOf(chosen, isPremium != 0, stats.order) == Wearable) {
        // w.addons can still hold bits from another outfit or from what was worn at opening.
        // Masking drops the pieces not owned for this one: 3 with only the first owned is sent as
        // 1.
        auto look = outfitRequest(outfitTable[chosen].look, {0, 0, 0, 0}, static_cast<u8>(w.addons & ownedAddons));
        send(look);
        if (premium.received && w.title != premium.wornTitle) {
            auto title = storeTitleRequest(w.title);
            send(title);
        }
        // Compares with the same expression openOutfitWindow started from, so an unchanged mount
        // sends nothing. Going on foot is sent as 0.
        if (w.mount != (mounts.riding ? mounts.kind : 0)) {
            auto mount = mountRequest(w.mount);
            send(mount);
        }
        w.open = 0;
    }
    // A press outside the window counts as Cancel.
    if (hit(w.close, x, y) || !mmo::pointInRect(w.rect, x, y)) w.open = 0;
    sound.play(SoundId::Click, 1.0f);
}

// Tries the outfit on the chosen mount first and falls back to the outfit walking. The row indexes
// the tables directly, so it has to be in range; drawOutfit passes it through rowOf.
void Client::drawOutfitPreview(const SDL_FRect& B, int row, bool wearable, u64 now) {
    const auto s = static_cast<float>(uiScale);
    const OutfitWindow& w = outfitWindow;
    const OutfitRow& outfit = outfitTable[static_cast<std::size_t>(row)];
    const Direction facing = turningFacing(now, 1600);
    // Masked by the pieces this outfit has, so bits kept from another outfit do not show in the
    // preview.
    const u8 addons = static_cast<u8>(w.addons & kExtras[row].addonMask);
    const u16 second = secondLook(outfit.look);
    const u16 look = otherCut == 1 && second != 0 ? second : outfit.look;

    bool drawn = false;
    if (w.mount >= 1 && w.mount <= kMountKinds) {
        // The riding sheets are found from the outfit's own look, whichever cut is shown.
        CreatureView rider;
        rider.player = 1;
        rider.look = outfit.look;
        rider.mount = w.mount;
        rider.addons = addons;
        rider.facing = static_cast<u8>(facing);
        const MountedOutfit m = mountedOutfit(rider);
        // valid is tested before the mount sheet is read. With no walk found, drawn stays false
        // and the walking picture is used.
        const SheetAnimation* walk = m.valid ? animation(*m.mount, "walk") : nullptr;
        if (walk != nullptr && m.mount->frameWidth > 0) {
            const SpriteSheet& mount = *m.mount;
            // A new frame every 130, and max keeps the remainder from dividing by zero. With 4
            // frames a now of 1000 gives 7 % 4 = 3.
            const int frame = static_cast<int>(now / 130 % static_cast<u64>(std::max(walk->frames, 1)));
            // The largest scale that fits both ways inside a 10 unit margin. The 30 added to the
            // height leaves room above the mount's frame for the rider.
            const float k = std::min((B.h - 10 * s) / static_cast<float>(mount.frameHeight + 30),
                                     (B.w - 10 * s) / static_cast<float>(mount.frameWidth));
            // Puts the anchor where it must be for the frame to stand centred. With a frame 64
            // wide, an anchor at 32 falls on the middle of the box, and one at 40 falls 8 * k to
            // its right.
            const float ax = B.x + B.w / 2 - (static_cast<float>(mount.frameWidth) / 2 - static_cast<float>(mount.anchorX)) * k;
            const float ay = B.y + B.h - 10 * s - static_cast<float>(mount.frameHeight - mount.anchorY) * k;
            drawMountedOutfit(m, w.colours, facing, *walk, frame, true, now, ax, ay, k);
            drawn = true;
        }
    }
    if (!drawn) {
        // A second look drawn only for riding has no walk of its own: the outfit's look walks instead.
        const SpriteSheet* sheet = nullptr;
        u16 drawnLook = look;
        for (u16 candidate : {look, outfit.look}) {
            const auto it = creatureSheets.find(candidate);
            // Beyond having a walk, the sheet needs a real frame size, because both sides are
            // divisors in the scale below.
            if (it != creatureSheets.end() && it->second.texture && animation(it->second, "walk") != nullptr &&
                it->second.frameWidth > 0 && it->second.frameHeight > 0) {
                sheet = &it->second;
                // Remembered so that the kind name passed on belongs to the sheet found, not to
                // the look first asked for.
                drawnLook = candidate;
                break;
            }
        }
        if (sheet != nullptr) {
            const SheetAnimation& walk = *animation(*sheet, "walk");
            const int frame = static_cast<int>(now / 160 % static_cast<u64>(std::max(walk.frames, 1)));
            const float fw = static_cast<float>(sheet->frameWidth), fh = static_cast<float>(sheet->frameHeight);
            const float k = std::min((B.h - 10 * s) / fh, (B.w - 10 * s) / fw);
            // Frames run across the sheet and facings down it; walk.row gives the line for each
            // facing, and & 3 keeps that index within four.
            const SDL_FRect src{static_cast<float>(frame) * fw, static_cast<float>(walk.row[static_cast<int>(facing) & 3]) * fh,
                                fw, fh};
            const SDL_FRect dst{B.x + (B.w - fw * k) / 2, B.y + (B.h - fh * k) / 2, fw * k, fh * k};
            drawOutfitLayers(*sheet, std::string(creatureKindName(drawnLook)), w.colours, &src, &dst, false, 0, 1.0f);
            // For look 1 the add-ons are layers of their own, placed at the sheet's anchor and
            // scaled by the same k so that they stay on the body.
            if (outfit.look == 1)
                drawGearLayers(0, addons, w.colours, "walk", frame, facing, dst.x + static_cast<float>(sheet->anchorX) * k,
                               dst.y + static_cast<float>(sheet->anchorY) * k, k);
        }
    }
    // Laid over the finished picture, so a locked outfit can still be made out. The inset of one
    // pixel spares the bevel.
    if (!wearable) fillRect({B.x + 1, B.y + 1, B.w - 2, B.h - 2}, colourOf(24, 28, 36, 150));
}

// Works in two passes: it first wraps the texts and adds up the column to find the height, then
// places the window and draws, storing the rectangles for outfitClick.
void Client::drawOutfit(u64 now) {
    OutfitWindow& w = outfitWindow;
    // Cleared even when the window is closed, and before the Add-ons block, which fills in only
    // the pieces the outfit has.
    w.addonToggles[0] = w.addonToggles[1] = SDL_FRect{};
    if (!w.open) return;
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect V = viewRect;
    const std::size_t row = rowOf(w.outfit);
    const OutfitRow& outfit = outfitTable[row];
    const OutfitExtras& extras = kExtras[row];
    const int lock = lockOf(row, isPremium != 0, stats.order);
    auto centred = [&](const std::string& text, float cx, float y, Colour colour) {
        drawText(text, cx - textWidth(text, s) / 2, y, colour, s);
    };

    // The right column flows: each block starts below the last line of the one
    // above it as the loaded font draws it, and the window grows when it must.
    const float columnWidth = 430 * s - 14 * s - (14 * s + 150 * s + 14 * s);
    // The line step is 13 units, or more where the loaded font is deeper.
    const float L = std::max(13 * s, textDepth(s)); // wrapped lines
    const auto below = [&](float minimum, float lastLine) { return std::max(minimum, lastLine + textDepth(s) + s); };
    int ownedCount = 0;
    for (int k = 0; k < kMountKinds; ++k) ownedCount += (mounts.owned >> k) & 1u;
    const std::string mountLine = ownedCount > 0 ? std::to_string(ownedCount) + " of " + std::to_string(kMountKinds) +
                                                       " owned. Ctrl+R rides."
                                                 : "No mounts yet. Brannoch's stable master sells them.";
    const std::vector<std::string> mountLines = wrapText(mountLine, columnWidth, s);
    const u8 owned = addonMasks[row];
    // True when the outfit has a piece that is not owned: a mask of 3 with 1 owned leaves 2.
    const bool anyMissing = extras.addonMask != 0 && (extras.addonMask & ~owned & 3u) != 0;
    const std::vector<std::string> greyedLines =
        anyMissing ? wrapText("Greyed pieces are earned on errands.", columnWidth, s) : std::vector<std::string>{};
    const bool noTitles = (premium.ownedTitles & 0xFu) == 0;
    const std::vector<std::string> storeLines =
        noTitles ? wrapText("Titles come from the Dazi Ziza Store.", columnWidth, s) : std::vector<std::string>{};
    // The top of the last line in a block. An empty block counts as one line, which also keeps the
    // unsigned subtraction from wrapping.
    auto lastOf = [&](float first, const std::vector<std::string>& lines) {
        return first + L * static_cast<float>(std::max<std::size_t>(lines.size(), 1) - 1);
    };
    // Offsets from the column's top.
    const float mountTextY = 44 * s;
    // With a text depth of 12 at scale 1, two mount lines end at 57 and the block stays at 70;
    // three end at 70 and push it to 83.
    const float addonsY = below(70 * s, lastOf(mountTextY, mountLines));
    const float greyedY = addonsY + 40 * s;
    // The 34 is the foot of the piece boxes, 14 down and 20 high. Without add-ons the title keeps
    // its usual place at 120.
    float titleY = extras.addonMask != 0 ? below(120 * s, addonsY + 34 * s) : 120 * s;
    if (!greyedLines.empty()) titleY = below(titleY, lastOf(greyedY, greyedLines));
    const float storeY = titleY + 44 * s;
    // The offsets count from the column's top, which lies 30 + 4 units below the window's, so that
    // is added to measure from the window itself.
    const float contentBottom = 30 * s + 4 * s + (noTitles ? lastOf(storeY, storeLines) + textDepth(s) : titleY + 42 * s);
    // The 38 units hold the bottom buttons, whose row starts 30 above the edge.
    const float height = std::max(356 * s, contentBottom + 38 * s);

    w.rect = keepInside({V.x + (V.w - 430 * s) / 2, V.y + (V.h - height) / 2, 430 * s, height},
                        static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    // Read back from the rectangle, since keepInside may have moved the window from the centre of
    // the view.
    const float x = w.rect.x, y = w.rect.y;
    drawPanel(w.rect, true);
    drawWindowHeader(w.rect, y + 6 * s, "Outfit");

    const SDL_FRect B{x + 14 * s, y + 30 * s, 150 * s, 190 * s};
    fillRect(B, kPreviewFill);
    drawBevel(B, Theme::EdgeDark, Theme::EdgeLight);
    drawOutfitPreview(B, static_cast<int>(row), lock == Wearable, now);

    const float Ay = B.y + B.h + 6 * s;
    w.previousOutfit = {B.x, Ay, 26 * s, 20 * s};
    w.nextOutfit = {B.x + B.w - 26 * s, Ay, 26 * s, 20 * s};
    drawButtonFace(w.previousOutfit, "<");
    drawButtonFace(w.nextOutfit, ">");
    const float cx = B.x + B.w / 2;
    centred(std::to_string(row + 1) + " of " + std::to_string(kRows), cx, Ay + 6 * s, Theme::TextGrey);
    // Being locked decides the colour before premium does, so gold means a premium outfit that can
    // be worn.
    centred(std::string(outfit.name) + (outfit.premiumOnly ? " *" : ""), cx, Ay + 30 * s,
            lock != Wearable         ? Theme::TextGrey
                : outfit.premiumOnly ? Theme::Gold
                                     : Theme::TextWhite);
    // The order's name and the premium note share one line, and the order wins.
    if (extras.order != 0)
        centred(std::string(orderName(extras.order)) + " outfit", cx, Ay + 46 * s,
                lock == NotSworn ? Theme::TextGrey : Theme::Gold);
    else if (outfit.premiumOnly) drawText("* for premium Wardens", B.x, Ay + 46 * s, Theme::TextGrey, s);

    // Gx - Ex is 238 units, the same as the columnWidth the texts were wrapped to; change them
    // together.
    const float Ex = B.x + B.w + 14 * s, Gx = x + 430 * s - 14 * s, Ty = B.y + 4 * s;
    const float columnCentre = (Ex + Gx) / 2;
    drawText("Mount", Ex, Ty, Theme::Gold, s);
    w.previousMount = {Ex, Ty + 16 * s, 26 * s, 20 * s};
    w.nextMount = {Gx - 26 * s, Ty + 16 * s, 26 * s, 20 * s};
    drawButtonFace(w.previousMount, "<");
    drawButtonFace(w.nextMount, ">");
    // Keeps mountTable from being read with a number outside 1 to 4; such a number shows as on
    // foot.
    if (w.mount >= 1 && w.mount <= kMountKinds) {
        const MountInfo& m = mountTable[w.mount];
        centred(std::string(m.name) + (m.premium ? " *" : ""), columnCentre, Ty + 22 * s, Theme::TextWhite);
    } else {
        centred("On foot", columnCentre, Ty + 22 * s, Theme::TextGrey);
    }
    float lineY = Ty + mountTextY;
    for (const std::string& line : mountLines) {
        drawText(line, Ex, lineY, Theme::TextGrey, s);
        lineY += L;
    }

    if (extras.addonMask != 0) {
        drawText("Add-ons", Ex, Ty + addonsY, Theme::Gold, s);
        const float pieceWidth = (columnWidth - 4 * s) / 2;
        for (int i = 0; i < 2; ++i) {
            // A piece the outfit lacks leaves its place empty, and the other one does not move
            // over.
            if ((extras.addonMask >> i & 1u) == 0) continue;
            const SDL_FRect box{Ex + (pieceWidth + 4 * s) * static_cast<float>(i), Ty + addonsY + 14 * s, pieceWidth,
                                20 * s};
            // Stored for a piece not owned as well; outfitClick checks ownership before it flips
            // anything.
            w.addonToggles[i] = box;
            const bool isOwned = (owned >> i & 1u) != 0;
            const bool worn = isOwned && (w.addons >> i & 1u) != 0;
            fillRect(box, worn ? colourOf(92, 74, 40) : isOwned ? colourOf(40, 44, 56) : colourOf(30, 32, 38));
            drawBevel(box, Theme::EdgeLight, Theme::EdgeDark);
            const std::string label = std::string(extras.pieces[i]) + (!isOwned ? "" : worn ? ": on" : ": off");
            centred(label, box.x + box.w / 2, box.y + 6 * s,
                    worn          ? Theme::Gold
                        : isOwned ? Theme::TextWhite
                                  : Theme::TextGrey);
        }
        lineY = Ty + greyedY;
        for (const std::string& line : greyedLines) {
            drawText(line, Ex, lineY, Theme::TextGrey, s);
            lineY += L;
        }
    }

    drawText("Title", Ex, Ty + titleY, Theme::Gold, s);
    w.previousTitle = {Ex, Ty + titleY + 16 * s, 26 * s, 20 * s};
    w.nextTitle = {Gx - 26 * s, Ty + titleY + 16 * s, 26 * s, 20 * s};
    drawButtonFace(w.previousTitle, "<");
    drawButtonFace(w.nextTitle, ">");
    // 0 stands for no title, and a number past the table is shown as None too. The 64 units taken
    // off the width are the two arrows of 26 and 6 beside each.
    if (w.title >= 1 && w.title < storeTitles.size())
        centred(fitText(storeTitles[w.title].shown, columnWidth - 64 * s, s), columnCentre, Ty + titleY + 22 * s,
                Theme::TitleGold);
    else centred("None", columnCentre, Ty + titleY + 22 * s, Theme::TextGrey);
    lineY = Ty + storeY;
    for (const std::string& line : storeLines) {
        drawText(line, Ex, lineY, Theme::TextGrey, s);
        lineY += L;
    }

    // Measured from the bottom, so the buttons move down with a window that had to grow.
    const float buttonY = y + w.rect.h - 30 * s;
    w.confirm = {Gx - 150 * s, buttonY, 70 * s, 22 * s};
    w.close = {Gx - 72 * s, buttonY, 72 * s, 22 * s};
    // Uses the same lock that outfitClick tests, so "Wear it" appears just when a press would be
    // sent.
    drawButtonFace(w.confirm, lock == PremiumOnly ? "Premium" : lock == NotSworn ? "Not sworn" : "Wear it");
    drawButtonFace(w.close, "Cancel");
}
