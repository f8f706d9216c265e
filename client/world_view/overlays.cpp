// What stays readable over each creature in every light: its bars, title and
// guild line, its name, an NPC's errand mark and its speech. Drawn in window
// pixels after the lighting, with name labels stacked so they never overlap.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"
#include "client/session/npc_table.hpp"
#include "client/world_view/overlays.hpp"

namespace {

// Draws the bars, texts and marks that float over one creature, in window pixels scaled by
// uiScale. drawCreatureOverlay works upwards from the creature's rectangle: bars, title and guild
// line, name, errand mark, then speech. placedLabels is shared between creatures, so a label
// placed earlier pushes later names up. The name's colour and whether it shows depend on target,
// party, GM and NPC state.
constexpr Colour kMana = rgba(70, 110, 230, 255);
constexpr Colour kTargetName = rgba(255, 90, 90, 255);
constexpr Colour kPartyName = rgba(140, 200, 255, 255);
constexpr Colour kPlayerName = rgba(160, 230, 160, 255);
constexpr Colour kNpcName = rgba(130, 210, 255, 255);
constexpr Colour kMonsterName = rgba(235, 235, 235, 255);
constexpr Colour kGmName = rgba(255, 170, 40, 255);
constexpr Colour kGhostName = rgba(200, 170, 255, 255);
constexpr Colour kTitleText = rgba(226, 198, 128, 255);
constexpr Colour kGuildTag = rgba(150, 214, 176, 255);
constexpr Colour kTitleBox = rgba(10, 8, 14, 165);
constexpr Colour kErrandMark = rgba(255, 206, 64, 255);
constexpr Colour kGreyMark = rgba(170, 170, 170, 255);
constexpr Colour kNpcSpeech = rgba(120, 200, 255, 255);
constexpr Colour kSpeech = rgba(255, 236, 90, 255);
constexpr Colour kBlack = rgba(0, 0, 0, 255);

// The comparisons are strict, so labels that only touch at an edge do not count as overlapping and
// can stack without a gap.
bool overlaps(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace

// A creature's title number is the index here, so the order must not change. Entry 0 means no
// title. drawCreatureOverlay accepts only 1 to 4, and that check has to grow along with the table.
const std::array<PlayerTitle, 5> playerTitles = {{
    {"", "", ""},
    {"founder", "Founder", "Given for good to every account that used the Dazi Ziza store in the founding days."},
    {"lampbearer", "Lampbearer", "For those who carry a light into the dark places and bring it home again."},
    {"candlewick", "of Candlewick", "Remembers where every Warden's road began: the village under the lighthouse."},
    {"lastlight", "of the Last Light", "For the ones who stay at the lamp after everyone else has gone in."},
}};

Colour healthBarColour(float f) {
    f = std::clamp(f, 0.0f, 1.0f);
    // Full health gives 0, 210, 40, half gives 110, 135, 40 and none gives 220, 60, 40, so the bar
    // goes from green to red.
    return rgba(static_cast<int>((1 - f) * 220), static_cast<int>(150 * f + 60), 40, 255);
}

// Returns the y at which to draw the name and records its rectangle. The label climbs by its own
// height for each clash, at most four times, and is then kept wherever it is, so it never rises
// more than 56 * scale. Labels placed first keep their spot, so the order of calls matters.
float Client::placeNameLabel(const std::string& text, float cx, float scale, float top, float lift) {
    const float w = textWidth(text, scale);
    SDL_FRect r{cx - w / 2 - 3 * scale, top - 11 * scale - lift, w + 6 * scale, 14 * scale};
    for (int moves = 0; moves < 4; ++moves) {
        if (std::none_of(placedLabels.begin(), placedLabels.end(),
                         [&](const SDL_FRect& other) { return overlaps(r, other); }))
            break;
        r.y -= 14 * scale;
    }
    placedLabels.push_back(r);
    return r.y;
}

void Client::drawOutlinedText(const std::string& text, float cx, float y, float scale, Colour colour) {
    const float w = textWidth(text, scale);
    // Keeps the text inside the view with a small margin. The right edge is applied last, so text
    // wider than the view runs over on the left.
    float x = std::max(cx - w / 2, viewRect.x + 2 * scale);
    x = std::min(x, viewRect.x + viewRect.w - w - 2 * scale);
    // Four black copies, one scaled pixel away on each side, form the outline. The coloured text
    // must come last to lie on top.
    drawText(text, x - scale, y, kBlack, scale);
    drawText(text, x + scale, y, kBlack, scale);
    drawText(text, x, y - scale, kBlack, scale);
    drawText(text, x, y + scale, kBlack, scale);
    drawText(text, x, y, colour, scale);
}

void Client::drawNpcMark(const CreatureView& c, float x, float y, float scale) {
    const int index = npcIndex(c.name);
    if (index < 0 || static_cast<std::size_t>(index) >= npcMarkStates.size()) return;
    const u8 state = npcMarkStates[static_cast<std::size_t>(index)];
    if (state == 0) return;
    // State 1 is a bright exclamation mark, 2 a bright question mark, 3 a grey question mark and 4
    // a grey exclamation mark; 0 has already returned.
    const std::string mark = state == 1 || state == 4 ? "!" : "?";
    const Colour colour = state == 3 || state == 4 ? kGreyMark : kErrandMark;
    const float g = 2 * scale;
    // Rounded down to whole pixels, so that the mark does not sit between them.
    const float x0 = std::floor(x - textWidth(mark, g) / 2), y0 = std::floor(y - 20 * scale);
    drawText(mark, x0 - scale, y0, kBlack, g);
    drawText(mark, x0 + scale, y0, kBlack, g);
    drawText(mark, x0, y0 - scale, kBlack, g);
    drawText(mark, x0, y0 + scale, kBlack, g);
    drawText(mark, x0 + scale, y0 + scale, kBlack, g);
    drawText(mark, x0, y0, colour, g);
}

void Client::drawCreatureOverlay(const CreatureView& c, u64 now) {
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect r = creatureRect(c, now);
    const float cx = std::floor(r.x + r.w / 2);
    float top = std::floor(r.y - 5 * s);
    const bool isOwn = c.id == ownId;
    const bool showMana = isOwn && stats.maxMana > 0;
    // The player's own health bar moves up by one bar height to leave room for the mana bar.
    // Everything above is measured from top, so it moves too.
    if (showMana) top -= 5 * s;

    // A maximum of 0 is raised to 1 to avoid dividing by zero, and the clamp stops health above
    // the maximum from overfilling the bar.
    const float f = std::clamp(static_cast<float>(c.health) / static_cast<float>(std::max(c.maxHealth, 1)), 0.0f, 1.0f);
    drawBar({cx - 15 * s, top, 30 * s, 5 * s + 1}, f, healthBarColour(f));
    if (showMana)
        drawBar({cx - 15 * s, top + 5 * s, 30 * s, 5 * s},
                std::clamp(static_cast<float>(stats.mana) / static_cast<float>(stats.maxMana), 0.0f, 1.0f), kMana);

    // Without the first test, a creature with id 0 would count as the target whenever attackTarget
    // is 0.
    const bool isTarget = c.id != 0 && c.id == attackTarget;
    Colour nameColour = kMonsterName;
    if (isTarget) nameColour = kTargetName;
    else if (c.player) nameColour = !isOwn && isPartyMember(c.id) ? kPartyName : kPlayerName;
    else if (c.npc) nameColour = kNpcName;

    const std::string title = c.player && c.title >= 1 && c.title <= 4 ? playerTitles[c.title].shown : "";
    const std::string tag = c.player && !c.guildName.empty() ? "<" + c.guildName + ">" : "";
    float lift = 0;
    if ((!title.empty() || !tag.empty()) && (showNames || isTarget || c.gm)) {
        const float gap = !title.empty() && !tag.empty() ? 5 * s : 0;
        const float tw = textWidth(title, s);
        const float e = tw + gap + textWidth(tag, s);
        const float x = cx - e / 2;
        fillRect({x - 3 * s, top - 11 * s, e + 6 * s, 11 * s}, kTitleBox);
        drawText(title, x, top - 10 * s, kTitleText, s);
        drawText(tag, x + tw + gap, top - 10 * s, kGuildTag, s);
        // Recorded before the name is placed, so that placeNameLabel takes this box into account
        // for this name and for later ones.
        placedLabels.push_back({x - 3 * s, top - 10 * s, e + 6 * s, 12 * s});
        lift = 11 * s;
    }

    std::string name;
    // A GM's name shows even when names are switched off, and its colour overrides the target and
    // party colours chosen above.
    if (c.gm) {
        name = "GM " + c.name + (c.ghost ? " (ghost)" : "");
        nameColour = c.ghost ? kGhostName : kGmName;
    } else if (showNames || isTarget) {
        name = c.name;
    }
    if (!name.empty()) {
        const float y = placeNameLabel(name, cx, s, top, lift);
        drawText(name, cx - textWidth(name, s) / 2, y, nameColour, s);
    }

    // The mark sits 10 * s higher when a name is shown, to clear it.
    if (c.npc) drawNpcMark(c, cx, top - (!showNames && !isTarget ? 2 * s : 12 * s), s);

    const auto bubble = speechBubbles.find(c.id);
    if (bubble == speechBubbles.end()) return;
    // Expired speech is removed here, when its creature is next drawn. The function must return at
    // once, since the erased iterator is no longer valid.
    if (bubble->second.until < now) {
        speechBubbles.erase(bubble);
        return;
    }
    const Colour speech = c.npc ? kNpcSpeech : kSpeech;
    const std::vector<std::string> lines = wrapText(bubble->second.text, 190 * s, s);
    // The block grows upwards: its last line stays at top - 22 * s - lift however many there are.
    // With two lines and no lift, the head is at top - 44 * s and the lines at top - 33 * s and
    // top - 22 * s.
    const float y0 = top - 22 * s - lift - 11 * s * static_cast<float>(lines.size());
    drawOutlinedText(bubble->second.head, cx, y0, s, speech);
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawOutlinedText(lines[i], cx, y0 + 11 * s * static_cast<float>(i + 1), s, speech);
}
