// The death screen: the report of server kind 62 drawn over the death
// picture until the player presses Continue (or one of the keys the key
// handler passes to dismissDeathPicture), and its reader.
#include <SDL3/SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "client/session/items.hpp"
#include "client/session/server_messages.hpp"
#include "client/ui/text.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"

namespace {

using namespace death_flags;

// Takes a death report from the wire to the screen. onDeathReport reads it into a local record and
// stores it with shown set; drawDeath then paints it on each call until dismissDeathPicture clears
// that flag. lossLines and comfortLines turn the numbers into coloured lines first, because the
// panel's height depends on how they wrap. drawDeath therefore goes over the same content twice,
// once to add up heights and once to draw, and a change of spacing in one pass has to be made in
// the other.
constexpr Colour kLoss = colourOf(236, 132, 110);
constexpr Colour kTitle = colourOf(214, 64, 54);

constexpr int kGridColumns = 9;
// Three full rows of nine. Items beyond that are only counted in the "more" line.
constexpr std::size_t kGridCells = 27;
// These figures only word the text: the experience lost arrives already worked out in the report,
// so changing one here does not change any loss.
constexpr int kPremiumShare = 30;   // percent premium time takes off the loss
constexpr int kBlessingShare = 8;   // percent each spent blessing takes off
constexpr int kCorpseMinutes = 15;
constexpr int kAllBlessings = 5;

// A line before or after wrapping. spaceBefore puts 5 extra units above it, which sets groups of
// lines apart.
struct DeathLine {
    std::string text;
    Colour colour = Theme::TextWhite;
    bool spaceBefore = false;
};

// Builds the upper block in reading order: slayer, experience, level, skills. There is a level
// line and a skill line in either case, so a death that cost neither still says so.
std::vector<DeathLine> lossLines(const DeathReport& d) {
    std::vector<DeathLine> a;
    a.push_back({"Slain by " + d.slayer + ".", Theme::TextWhite, false});
    a.push_back({"Experience lost: " + groupDigits(d.experienceLost), kLoss, true});
    if (d.levelAfter < d.levelBefore)
        a.push_back({"Level " + std::to_string(d.levelBefore) + " to " + std::to_string(d.levelAfter), kLoss, false});
    else a.push_back({"Your level holds at " + std::to_string(d.levelAfter) + ".", Theme::TextGrey, false});
    if (d.skillLosses.empty()) {
        a.push_back({"Practice lost in every fighting skill; none fell a level.", Theme::TextGrey, true});
    } else {
        for (std::size_t i = 0; i < d.skillLosses.size(); ++i) {
            const SkillLoss& l = d.skillLosses[i];
            // The remainder keeps the index inside the 14 skill names. Only the first skill asks
            // for space before it, so that the skills stand together as one group.
            a.push_back({std::string(skillNames[l.skill % 14]) + " " + std::to_string(l.before) + " to " +
                             std::to_string(l.after),
                         kLoss, i == 0});
        }
    }
    return a;
}

// Never comes back empty: fewer than five spent blessings add the hint about the temples, and five
// add the line that counts them.
std::vector<DeathLine> comfortLines(const DeathReport& d) {
    std::vector<DeathLine> b;
    if (d.flags & PremiumSoftened)
        b.push_back(
            {"Premium time softened the loss by " + std::to_string(kPremiumShare) + "%.", Theme::Comfort, false});
    // Only the low five bits are blessings. The value 10110 in binary has three set, which reads
    // "3 blessings softened it by 24%, and are now spent."
    const int k = std::popcount(static_cast<unsigned>(d.blessingsSpent & 0x1Fu));
    if (k > 0)
        b.push_back({std::to_string(k) + (k == 1 ? " blessing" : " blessings") + " softened it by " +
                         std::to_string(kBlessingShare * k) + "%, and " + (k == 1 ? "is" : "are") + " now spent.",
                     Theme::Comfort, false});
    if (k < kAllBlessings)
        b.push_back(
            {"The keepers of the Five Blessings can soften a death. Ask in the temples.", Theme::TextGrey, false});
    return b;
}

} // namespace

// The reads must keep this order, as it is the order of the fields in the message. Everything goes
// into a local record, so an earlier report stays whole until the new one has been read to its
// end.
void Client::onDeathReport(mmo::Reader& r, u64 now) {
    DeathReport d;
    d.levelBefore = r.u32();
    d.levelAfter = r.u32();
    d.experienceLost = r.u64();
    d.percent = r.u8();
    d.flags = r.u8();
    d.blessingsSpent = r.u8();
    d.slayer = r.str(kMaxStr);
    const u8 n = r.u8();
    // The count comes from the message and can be up to 255; testing r.ok stops the loop at the
    // first read that fails instead of adding empty entries.
    for (int i = 0; i < n && r.ok; ++i) {
        SkillLoss l;
        l.skill = static_cast<u8>(r.u8() % 14);
        l.before = r.u16();
        l.after = r.u16();
        d.skillLosses.push_back(l);
    }
    const u8 m = r.u8();
    for (int i = 0; i < m && r.ok; ++i) d.dropped.push_back(readSlot(r));
    if (!r.ok) return; // a report cut short changes nothing
    d.shown = 1;
    d.receivedAt = now;
    deathReport = std::move(d);
    // From here on the game behind the report is put to rest: other windows close, and following,
    // attacking and walking lose their targets so that none carries on after the death.
    closeLogOut();
    optionsWindow.open = 0;
    questLog.open = 0;
    outfitWindow.open = 0;
    inspectInfo.open = 0;
    contextMenu.open = 0;
    followTarget = 0;
    attackTarget = 0;
    walkGoalActive = 0;
}

// Does nothing unless a report is showing, so a repeated key neither clicks again nor pushes the
// picture's end time further out.
void Client::dismissDeathPicture(u64 now) {
    if (!deathReport.shown) return;
    deathPictureUntil = now + 3000;
    deathReport.shown = 0;
    sound.play(SoundId::Click, 1.0f);
}

void Client::drawDeath(u64) {
    // Cleared before the early return, so that a dismissed report leaves no area behind that could
    // still be pressed.
    deathRect = {};
    deathContinueRect = {};
    const DeathReport& d = deathReport;
    if (!d.shown) return;
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect V = viewRect;

    if (deathImage) {
        setTextureAlphaMod(deathImage.texture, 255); // the fade may have left it lower
        drawImageCover(deathImage, V);
    }
    // Without a picture the tint is denser, 215 against 150, since it alone has to cover the view.
    fillRect(V, colourOf(8, 4, 6, deathImage ? 150 : 215));

    const float W = std::min(V.w - 24 * s, 480 * s);
    const float textWidthLimit = W - 36 * s;
    // Replaces each line by its wrapped pieces; only the first piece keeps the space before it.
    auto layoutDeathLines = [&](const std::vector<DeathLine>& lines) {
        std::vector<DeathLine> out;
        for (const DeathLine& line : lines) {
            const std::vector<std::string> pieces = wrapText(line.text, textWidthLimit, s);
            for (std::size_t i = 0; i < pieces.size(); ++i)
                out.push_back({pieces[i], line.colour, i == 0 && line.spaceBefore});
        }
        return out;
    };
    const std::vector<DeathLine> listA = layoutDeathLines(lossLines(d));
    const std::vector<DeathLine> listB = layoutDeathLines(comfortLines(d));
    const std::string corpse =
        std::string((d.flags & SlayerOnlyCorpse) ? "For a minute only your slayer may open it; then anyone."
                                                 : "For a minute only you and your party may open it; then anyone.") +
        " It lies there for " + std::to_string(kCorpseMinutes) + " minutes.";
    const std::vector<std::string> corpseLines = wrapText(corpse, textWidthLimit, s);
    // The fixed heights already include one corpse line, so only the further ones are added.
    const auto extraCorpseLines = static_cast<float>(corpseLines.size() - 1);

    const std::size_t dropped = d.dropped.size();
    const bool gridShown = !(d.flags & BlessingsKeptAll) && dropped > 0;
    // Grid rows, rounded up: 20 items need 3, and 40 are capped at 27 cells, also 3.
    const float R = gridShown ? std::ceil(static_cast<float>(std::min(dropped, kGridCells)) / kGridColumns) : 0;
    // At scale 1, one item, no level or skill fallen, a corpse text of two lines and one comfort
    // line give A = 44 + 14 + 19 + 14 + 19 = 110, then G = 20 + 34 + 16 + 110 + 14 = 194, and H =
    // 14 + 8 + 34 + 194 = 250.
    float A = 44 * s;
    for (const DeathLine& line : listA) A += line.spaceBefore ? 19 * s : 14 * s;
    float G = 20 * s + 34 * s * R + (R > 0 ? 16 * s : 0) + A;
    if (gridShown) G += 14 * s * extraCorpseLines;
    const float H = 14 * s * static_cast<float>(listB.size()) + 8 * s + 34 * s + G;

    deathRect = placeInside(W, H, V, static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    const SDL_FRect& P = deathRect;
    drawPanel(P, true);
    // A report taller than the game window shows what fits above its button.
    std::optional<ClipScope> body;
    // The clip exists only when the panel came out lower than its content. It keeps the bottom 38
    // units, where the button goes, free of text.
    if (P.h < H) body.emplace(renderer, pixelRect({P.x, P.y, P.w, P.h - 38 * s}));
    const std::string title = "You are dead";
    drawText(title, P.x + (W - textWidth(title, 2 * s)) / 2, P.y + 12 * s, kTitle, 2 * s);

    const float L = P.x + 18 * s;
    float M = P.y + 42 * s;
    for (const DeathLine& line : listA) {
        if (line.spaceBefore) M += 5 * s;
        drawText(fitText(line.text, textWidthLimit, s), L, M, line.colour, s);
        M += 14 * s;
    }
    M += 6 * s;

    if (d.flags & BlessingsKeptAll) {
        drawText("The five blessings kept everything you carried.", L, M, Theme::Comfort, s);
    } else if (dropped == 0) {
        drawText("You dropped nothing.", L, M, Theme::Comfort, s);
    } else {
        drawText("Left on your body, where you fell:", L, M, kLoss, s);
        M += 14 * s;
        const ItemSlot* hovered = nullptr;
        for (std::size_t j = 0; j < std::min(dropped, kGridCells); ++j) {
            // Cells are 32 units square on a pitch of 36 across and 34 down: item 10 falls in
            // column 1 of row 1.
            const SDL_FRect cell{L + 36 * s * static_cast<float>(j % kGridColumns),
                                 M + 34 * s * static_cast<float>(j / kGridColumns), 32 * s, 32 * s};
            fillRect(cell, colourOf(24, 26, 32));
            drawBevel(cell, colourOf(12, 13, 17), colourOf(74, 80, 94));
            const ItemSlot& item = d.dropped[j];
            if (!itemInfo(item.item)) continue; // an unknown id: an empty cell without a text
            drawItemIcon(item.item, cell.x, cell.y, s);
            if (mmo::pointInRect(cell, mouseX, mouseY)) hovered = &item;
        }
        M += 34 * s * R;
        // One place under the grid serves three texts: the item under the pointer, else the
        // corpse's rules, else the number of items that found no cell.
        if (hovered) {
            // Needs no null check, because hovered is only set for items that itemInfo knows.
            const std::string name = itemInfo(hovered->item)->name;
            const std::string text = hovered->count >= 2 ? std::to_string(hovered->count) + " " + name : name;
            drawText(fitText(text, textWidthLimit, s), L, M, Theme::TextWhite, s);
        } else if (dropped <= kGridCells) {
            for (std::size_t i = 0; i < corpseLines.size(); ++i)
                drawText(corpseLines[i], L, M + 14 * s * static_cast<float>(i), Theme::TextGrey, s);
        } else {
            drawText("and " + std::to_string(dropped - kGridCells) + " more", L, M, Theme::TextGrey, s);
        }
        // Added whichever text was drawn, so the lines below do not jump when the pointer moves
        // over an item.
        if (corpseLines.size() > 1) M += 14 * s * extraCorpseLines;
    }

    M += 20 * s;
    for (const DeathLine& line : listB) {
        drawText(fitText(line.text, textWidthLimit, s), L, M, line.colour, s);
        M += 14 * s;
    }

    // The clip has to end here, or it would cut away the button, which lies below the clipped
    // area.
    body.reset();
    // Measured from the panel's bottom edge, so it stays reachable when the body above is cut
    // short.
    deathContinueRect = {P.x + (W - 110 * s) / 2, P.y + P.h - 32 * s, 110 * s, 22 * s};
    drawButtonFace(deathContinueRect, "Continue");
}
