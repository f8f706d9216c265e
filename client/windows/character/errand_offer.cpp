// The errand offer window: an NPC's offer of an errand, or its question
// whether a finished one is handed in (kind 90, read in account_messages.cpp),
// answered with request 90. Modal while open; walking away declines it.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "client/session/items.hpp"
#include "client/session/requests.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/message_kinds.hpp"

namespace {

// Shows an errand offer in a dimmed view and sends the player's answer back. The per-frame update
// declines an open offer when the player or the giver is no longer known, or when they stand too
// far apart. Drawing first wraps all texts, adds up the height they need, places the window, and
// then walks down the same sections with a running y. The button rectangles are stored in the
// offer on each draw and stay empty while it is closed.
constexpr int kReach = 4; // tiles, floors not compared

} // namespace

// The context received with the offer goes back with the choice. Clearing open here also keeps the
// per-frame update from sending a second decline on the next frame.
void Client::answerErrandOffer(u8 choice) {
    mmo::Writer w(mmo::RequestKind::ErrandAnswer);
    w.u8(errandOffer.context).u8(choice);
    send(w);
    errandOffer.open = 0;
}

// The per-frame update: walking away from the giver declines the offer.
void Client::updateErrandOffer() {
    const ErrandOffer& o = errandOffer;
    if (!o.open) return;
    const CreatureView* own = findCreature(ownId);
    const CreatureView* giver = findCreature(o.npc);
    // The larger of the two axis distances counts, so a giver 4 tiles away on both axes is still
    // in reach and one 5 tiles away on either axis is not. The null tests must come first, as the
    // distance reads both creatures.
    if (own == nullptr || giver == nullptr ||
        std::max(std::abs(own->position.x - giver->position.x), std::abs(own->position.y - giver->position.y)) > kReach)
        answerErrandOffer(0);
}

void Client::drawErrandOffer() {
    ErrandOffer& o = errandOffer;
    // Cleared before the early return, so a closed offer keeps no rectangles from an earlier
    // frame.
    offerRect = {};
    o.accept = o.decline = {};
    if (!o.open) return;
    const auto s = static_cast<float>(uiScale);
    const float L = 13 * s, W = 440 * s;
    // Wrapping comes before placement because the window's height depends on the number of lines
    // in each section.
    const std::vector<std::string> story = wrapText(o.body, 396 * s, s);
    const std::vector<std::string> asked = wrapText(o.asked, 400 * s, s);
    const std::vector<std::string> where = o.where.empty() ? std::vector<std::string>{} : wrapText(o.where, 400 * s, s);
    const std::vector<std::string> level =
        o.levelHint == 0 ? std::vector<std::string>{}
                         : wrapText("This is work for a Warden of about level " + std::to_string(o.levelHint) +
                                        ". Take it, but do not go alone, or come back stronger.",
                                    408 * s, s);
    auto lines = [](const std::vector<std::string>& v) { return static_cast<float>(v.size()); };
    // Counts the one-line rewards by adding truth values: experience and thanks without copper
    // give 2. The item is counted apart because its row is 40 units high.
    const int k = (o.experience != 0) + (o.copper != 0) + (!o.thanks.empty());
    const float whereH = o.where.empty() ? 0 : lines(where) * L + 16 * s + 8 * s;
    // With no reward at all, one line stays reserved for "Their thanks".
    const float rewardsH = k == 0 && o.rewardItem == 0 ? L : static_cast<float>(k) * L + (o.rewardItem != 0 ? 40 * s : 0);
    const float levelH = level.empty() ? 0 : lines(level) * L + 8 * s;
    // These terms must match the steps y takes below; a section changed in one place needs the
    // same change in the other. At scale 1, three story lines, one asked line and experience alone
    // give 31 + 39 + 12 + 16 + 13 + 8 + 16 + 13 + 44 = 192.
    const float H = 31 * s + lines(story) * L + 12 * s + 16 * s + lines(asked) * L + 8 * s + whereH + 16 * s + rewardsH +
                    levelH + 44 * s;

    fillRect(viewRect, colourOf(0, 0, 0, 90));
    offerRect = placeInside(W, H, viewRect, static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    const float left = offerRect.x, top = offerRect.y;
    drawPanel(offerRect, true);
    // An offer taller than the game window shows what fits above its buttons.
    std::optional<ClipScope> body;
    // A height below H means the placement had to shorten the window. The clip ends 38 units above
    // the bottom edge, clear of the buttons that begin at 32.
    if (offerRect.h < H) body.emplace(renderer, pixelRect({left, top, W, offerRect.h - 38 * s}));
    drawWindowHeader(offerRect, top + 6 * s, o.heading);
    const float x0 = left + 16 * s;
    float y = top + 31 * s;
    const SDL_FRect box{x0 - 4 * s, y - 5 * s, 416 * s, lines(story) * L + 10 * s};
    fillRect(box, colourOf(22, 25, 32));
    drawBevel(box, Theme::EdgeDark, Theme::EdgeLight);
    for (const std::string& line : story) {
        drawText(line, x0 + 4 * s, y, colourOf(226, 220, 204), s);
        y += L;
    }
    y += 12 * s;
    // Draws a section title with a rule filling the rest of the row, and moves the shared y down
    // 16 units for the caller.
    auto heading = [&](const std::string& text) {
        drawText(text, x0, y, Theme::Gold, s);
        const float from = x0 + textWidth(text, s) + 6 * s;
        fillRect({from, y + 5 * s, x0 + 408 * s - from, 1}, colourOf(112, 88, 44));
        y += 16 * s;
    };
    heading(o.handIn ? "Done" : "What is asked");
    for (const std::string& line : asked) {
        drawText(line, x0 + 8 * s, y, o.handIn ? colourOf(150, 230, 150) : Theme::TextWhite, s);
        y += L;
    }
    y += 8 * s;
    if (!o.where.empty()) {
        heading("Where");
        for (const std::string& line : where) {
            drawText(line, x0 + 8 * s, y, Theme::TextWhite, s);
            y += L;
        }
        y += 8 * s;
    }
    heading(o.handIn ? "Your reward" : "Rewards");
    if (o.rewardItem != 0) {
        const SDL_FRect item{x0 + 8 * s, y, 36 * s, 36 * s};
        fillRect(item, colourOf(24, 26, 32));
        drawBevel(item, Theme::EdgeDark, Theme::EdgeLight);
        drawItemIcon(o.rewardItem, item.x, item.y, s);
        // The item table is asked only for ids up to 490; a higher id leaves the name empty, so
        // the label holds at most the count.
        const ItemInfo* info = o.rewardItem <= 490 ? itemInfo(o.rewardItem) : nullptr;
        std::string name = info != nullptr ? info->name : "";
        // Only the plain letters a to z are raised; a name starting with another byte is left
        // alone.
        if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
        const std::string label = (o.rewardCount > 1 ? std::to_string(o.rewardCount) + " x " : "") + name;
        drawText(fitText(label, 348 * s, s), item.x + 44 * s, y + 12 * s, Theme::TextWhite, s);
        y += 40 * s;
    }
    if (o.experience != 0) {
        drawText(std::to_string(o.experience) + " experience", x0 + 8 * s, y, colourOf(150, 214, 176), s);
        y += L;
    }
    if (o.copper != 0) {
        drawText(std::to_string(o.copper) + " copper", x0 + 8 * s, y, colourOf(230, 200, 120), s);
        y += L;
    }
    if (!o.thanks.empty()) {
        drawText(fitText(o.thanks, 400 * s, s), x0 + 8 * s, y, Theme::TextWhite, s);
        y += L;
    }
    if (k == 0 && o.rewardItem == 0) {
        drawText("Their thanks", x0 + 8 * s, y, colourOf(160, 156, 150), s);
        y += L;
    }
    if (!level.empty()) {
        y += 8 * s;
        for (const std::string& line : level) {
            drawText(line, x0, y, colourOf(236, 150, 110), s);
            y += L;
        }
    }
    // The clip has to end here, or a shortened window would cut off its own buttons.
    body.reset();
    // Measured from the window's real bottom edge, not from y, so the buttons stay in view however
    // long the text is.
    const float by = top + offerRect.h - 32 * s;
    o.accept = {left + W / 2 - 110 * s - 8 * s, by, 110 * s, 22 * s};
    o.decline = {left + W / 2 + 8 * s, by, 110 * s, 22 * s};
    drawButtonFace(o.accept, o.handIn ? "Complete" : "Accept");
    drawButtonFace(o.decline, o.handIn ? "Not yet" : "Decline");
}
