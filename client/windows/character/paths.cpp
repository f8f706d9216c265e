// The paths and traits window: before an order a hint, before a path the two
// paths of the order side by side, with a path its six traits and their ranks
// with a "+" for each while points are unspent, the capstone and the price of
// leaving. The server keeps every rule; the window shows its record (kind 75)
// and spends a point with one request.
#include <algorithm>
#include <array>
#include <cmath>

#include "client/core/client.hpp"
#include "client/session/game_tables.hpp"

namespace {

// The stat kind whose values are tenths of a second; every other is per cent.
constexpr u8 kTenthsKind = 9;
// The most ranks drawPaths shows of a trait. It caps the received rank, draws that many pips and
// withholds the "+" once it is reached, so five ranks of Iron Hide at -3 end at -15%.
constexpr int kRankLimit = 5;
// Sub-codes passed to sendPathChoice. Opening the window sends 0 with an argument of 0, and a
// press on "+" sends 2 with the trait's row, counted from 0.
constexpr u8 kTraitPathsSub = 0, kSpendPointSub = 2;

// The effect text and the number are written separately and nothing ties them together, so change
// both at once: the row prints the text as it stands and multiplies the value by the ranks.
struct PathTrait {
    const char* name;
    const char* effect; // of one rank
    // Picks the unit of the running total in drawPaths: kTenthsKind is followed by " tenths",
    // every other kind by "%".
    u8 kind;
    // Signed, since a trait may lower a figure: -3 is 3% less damage taken. The field holds -128
    // to 127; the product with the ranks is taken as an int.
    i8 value;           // of one rank
};

// Numbers its kinds as PathTrait does: {3, 20} is Bastion's "a fifth angrier", beside its trait of
// 25% more threat, also kind 3. The sign decides whether it hurts, so {1, -5} is Skirmisher's 5%
// less damage taken.
struct PathDrawback {
    u8 kind;
    i8 percent;
};

// The texts are plain pointers, so they must point at string literals or at something that lives
// as long as the table.
struct PathInfo {
    const char* name;
    // Matched against the player's order to find the cards to show. No entry uses 0, which the
    // window takes as having no order yet.
    u8 order;
    const char* summary;
    PathDrawback drawback;
    const char* drawbackText;
    std::array<PathTrait, 6> traits;
    const char* capstoneName;
    const char* capstoneText;
};

// Positions carry meaning here. Path number p of the record is entry p - 1, so path 3 is Deadeye,
// and a trait's place among its six is both its index in the record's ranks and the number sent to
// spend a point. Moving an entry or a trait would show and raise the wrong one. An order's two
// paths also appear left and right in table order.
const std::array<PathInfo, 8> pathTable = {{
    {"Bastion", 1, "The wall. Holds every monster's eye and outlasts what it holds.", {3, 20},
     "Monsters are a fifth angrier with you from the first day.",
     {{{"Iron Hide", "3% less damage taken", 1, -3}, {"Stalwart", "4% more health", 0, 4},
       {"Shield Mastery", "your shield stops 10% more", 2, 10}, {"Commanding Presence", "25% more threat", 3, 25},
       {"Long Challenge", "Challenge holds 1 second longer", 9, 10}, {"Retaliation", "3% more melee damage", 4, 3}}},
     "Shield Wall", "Party members within two steps of you take 15% less damage."},
    {"Reaver", 1, "The blade. Throws away the shield's safety for raw killing.", {1, 20},
     "You fight in half your armour: you take a fifth more damage.",
     {{{"Brutal Strikes", "6% more melee damage", 4, 6}, {"Killer Instinct", "4% chance of a critical blow", 8, 4},
       {"Bloodlust", "2% of your damage returns as health", 11, 2}, {"Battle-hardened", "3% more health", 0, 3},
       {"Second Skin", "2% less damage taken", 1, -2}, {"Menace", "15% more threat", 3, 15}}},
     "Twin Reavers",
     "A weapon in each hand, two-handers too: put a second weapon where your shield would go, and every blow is "
     "followed by one from it at 60%."},
    {"Deadeye", 2, "The archer. One target, a long way off, struck very hard.", {5, 8},
     "Your shots strike 8% harder from the first day.",
     {{{"Steady Aim", "6% more distance damage", 5, 6}, {"Marksman", "4% chance of a critical shot", 8, 4},
       {"Clear Mind", "spells cost 5% less mana", 10, -5}, {"Light Feet", "2% less damage taken", 1, -2},
       {"Endurance", "3% more health", 0, 3}, {"Unseen", "8% less threat", 3, -8}}},
     "Deathblow", "Your critical shots strike two and a half times as hard."},
    {"Skirmisher", 2, "The harrier. Fights at any range and is hard to pin down.", {1, -5},
     "Quick on your feet: you take 5% less damage from the first day.",
     {{{"Quick Hands", "4% more distance damage", 5, 4}, {"Close Work", "6% more melee damage", 4, 6},
       {"Evasion", "3% less damage taken", 1, -3}, {"Sharp Eye", "3% chance of a critical blow", 8, 3},
       {"Toughness", "4% more health", 0, 4}, {"Opportunist", "1% of your damage returns as health", 11, 1}}},
     "Flurry", "One weapon blow in four strikes twice."},
    {"Pyre", 3, "The blaze. The biggest fire in the room, and it shows.", {3, 15},
     "Great fires are noticed: monsters are 15% angrier with you.",
     {{{"Stoke", "6% more spell damage", 6, 6}, {"Wildfire", "4% chance of a critical spell", 8, 4},
       {"Deep Reserves", "spells cost 4% less mana", 10, -4}, {"Ash Skin", "2% less damage taken", 1, -2},
       {"Vigour", "3% more health", 0, 3}, {"White Heat", "4% more spell damage", 6, 4}}},
     "Conflagration", "Your critical spells strike two and a half times as hard."},
    {"Emberbinder", 3, "The banked fire. Lasts longer, costs less, and makes the runes others carry.", {10, -8},
     "You waste nothing: spells cost 8% less mana from the first day.",
     {{{"Kindle", "4% more spell damage", 6, 4}, {"Banked Fire", "spells cost 6% less mana", 10, -6},
       {"Warding Cinders", "3% less damage taken", 1, -3}, {"Ember Ward", "4% more health", 0, 4},
       {"Precision", "3% chance of a critical spell", 8, 3}, {"Quiet Flame", "8% less threat", 3, -8}}},
     "Rune Master", "Every inscribing makes twice the runes."},
    {"Mender", 4, "The healer. Keeps a party on its feet through anything.", {7, 10},
     "Your healing gives a tenth more from the first day.",
     {{{"Gentle Hands", "7% more healing", 7, 7}, {"Wellspring", "spells cost 5% less mana", 10, -5},
       {"Bark Skin", "3% less damage taken", 1, -3}, {"Deep Roots", "4% more health", 0, 4},
       {"Full Bloom", "5% more healing", 7, 5}, {"Soft Step", "8% less threat", 3, -8}}},
     "Great Mending", "Every healing spell gives a third more."},
    {"Briarlord", 4, "The zarvo turned outward. Poison, roots, and strength drawn from what it hurts.", {7, -15},
     "The briar is not gentle: your healing gives 15% less.",
     {{{"Barbs", "6% more spell damage", 6, 6}, {"Venom", "4% chance of a critical spell", 8, 4},
       {"Leech Root", "2% of your damage returns as health", 11, 2}, {"Bark Skin", "2% less damage taken", 1, -2},
       {"Sap", "spells cost 4% less mana", 10, -4}, {"Heartwood", "3% more health", 0, 3}}},
     "Briar Form", "A tenth of all the damage you deal comes back as health."},
}};

} // namespace

// The window opens at once on whatever pathTraits already holds, and the request asks for the
// record anew. Closing sends nothing.
void Client::togglePaths() {
    pathsWindow.open = !pathsWindow.open;
    if (pathsWindow.open) sendPathChoice(kTraitPathsSub, 0);
}

// Lays the window out afresh on each call and registers its presses through addSocialClick as it
// goes. One cursor, ty, runs down the window, so a longer text pushes down what follows it.
void Client::drawPaths(u64 /*now*/) {
    // Emptied before the test for being open, so a closed window leaves no rectangle behind from
    // its last frame.
    pathsWindow.rect = {};
    if (!pathsWindow.open) return;
    const auto s = static_cast<float>(uiScale);
    const PathTraits& t = pathTraits;
    // Null for path 0 and for a number above 8, which keeps the table index within 0 to 7. Null
    // also selects the view without a path, and that branch returns in each case before anything
    // below reads the pointer.
    const PathInfo* path = t.path >= 1 && t.path <= 8 ? &pathTable[t.path - 1u] : nullptr;
    // At most 580 by 410 units, or 356 high without a path, and never closer than 8 units to the
    // view's edges.
    const float W = std::min(580 * s, viewRect.w - 16 * s);
    const float H = std::min(path ? 410 * s : 356 * s, viewRect.h - 16 * s);
    // Rounded down so that the corner falls on a whole pixel after centring.
    pathsWindow.rect = {std::floor(viewRect.x + (viewRect.w - W) * 0.5f), std::floor(viewRect.y + (viewRect.h - H) * 0.5f),
                        W, H};
    const float x = pathsWindow.rect.x, y = pathsWindow.rect.y;
    const SDL_FRect closeBox =
        drawWindowFrame(pathsWindow.rect, path ? std::string("Traits: path of the ") + path->name : "Traits");
    addSocialClick(closeBox, [this] {
        sound.play(SoundId::Click, 1.0f);
        pathsWindow.open = 0;
    });

    const float tx = x + 16 * s, textW = W - 32 * s;
    float ty = y + 32 * s;
    // Captures ty by reference and moves it 14 units for each line drawn, so callers need not know
    // how many lines the text took.
    const auto wrapped = [&](const std::string& text, float width, float left, Colour colour) {
        for (const std::string& line : wrapText(text, width, s)) {
            drawText(line, left, ty, colour, s);
            ty += 14 * s;
        }
    };

    if (!path) {
        // Order 0 matches no entry of the table, so without this return the window would promise
        // two paths and draw no card.
        if (stats.order == 0) {
            drawText("Paths belong to the orders. Swear to an order first (level 8).", tx, ty, Theme::TextGrey, s);
            return;
        }
        if (stats.level < 20)
            wrapped("A path is chosen at level 20, with the head of your order. These are your order's two:", textW, tx,
                    Theme::TextGrey);
        else
            wrapped(
                "Traits belong to a path, and a path is chosen with the head of your order: go to your order's hall "
                "and ask them about your path. These are the two:",
                textW, tx, Theme::TitleGold);
        // Kept apart from ty because both cards start at this height, while ty is reused to run
        // down the inside of each.
        const float cardTop = ty + 6 * s;
        // Two columns share the width left by 16 units of margin at each side and a gap of 10: at
        // scale 1 and W 580 that is (580 - 32 - 10) / 2 = 269.
        const float C = (W - 32 * s - 10 * s) * 0.5f;
        int i = 0;
        for (const PathInfo& p : pathTable) {
            if (p.order != stats.order) continue;
            // The counter moves only for a path of the player's order, so the first match lands in
            // the left column and the second in the right. The height reaches to 14 units above
            // the window's bottom, whatever the text above took.
            const SDL_FRect card{x + 16 * s + (C + 10 * s) * static_cast<float>(i++), cardTop, C, y + H - 14 * s - cardTop};
            fillRect(card, Theme::CardFill);
            drawBevel(card, Theme::EdgeLight, Theme::EdgeDark);
            const float cx = card.x + 8 * s;
            // Back to the top of the card, or the second card's text would begin where the first
            // one's ended.
            ty = card.y + 8 * s;
            drawText(p.name, cx, ty, Theme::Gold, 2 * s);
            ty += 27 * s;
            wrapped(p.summary, C - 16 * s, cx, Theme::TextWhite);
            ty += 4 * s;
            wrapped(p.drawbackText, C - 16 * s, cx, Theme::TitleGold);
            ty += 6 * s;
            for (const PathTrait& trait : p.traits) {
                // These lines are cut to the card's width and not wrapped, so six traits take six
                // lines on either card.
                drawText(fitText(trait.effect, C - 16 * s, s), cx, ty, Theme::TextPale, s);
                ty += 14 * s;
            }
            ty += 4 * s;
            drawText(fitText(std::string("At 60: ") + p.capstoneName, C - 16 * s, s), cx, ty, Theme::Good, s);
        }
        return;
    }

    wrapped(path->summary, textW, tx, Theme::TextWhite);
    wrapped(path->drawbackText, textW, tx, Theme::TitleGold);
    ty += 4 * s;
    if (t.points > 0)
        drawText(std::to_string(t.points) + (t.points == 1 ? " trait point to spend" : " trait points to spend"), tx,
                 ty, Theme::Gold, s);
    else drawText("No trait points to spend (one comes every second level, to level 60)", tx, ty, Theme::TextGrey, s);
    ty += 16 * s;
    // Declared outside the loop because the capstone line below is placed from the last row.
    float rowY = ty;
    for (int i = 0; i < 6; ++i) {
        const PathTrait& trait = path->traits[static_cast<std::size_t>(i)];
        // Rows are 31 units high at a pitch of 34, which leaves a gap of 3.
        rowY = ty + 34 * s * static_cast<float>(i);
        const SDL_FRect row{tx, rowY, textW, 31 * s};
        fillRect(row, Theme::CardFill);
        drawBevel(row, Theme::EdgeLight, Theme::EdgeDark);
        drawText(trait.name, row.x + 9 * s, row.y + 5 * s, Theme::Gold, s);
        // A rank above the limit counts as full, so neither the total nor the pips can run past
        // five.
        const int r = std::min<int>(t.ranks[i], kRankLimit);
        std::string line = std::string("each rank: ") + trait.effect;
        if (r > 0) {
            // Three ranks of Iron Hide give 3 * -3, shown as "now -9%"; two of Long Challenge give
            // "now +20 tenths". A minus sign comes with the number, a plus has to be added.
            const int total = r * trait.value;
            line += "   now " + std::string(total > 0 ? "+" : "") + std::to_string(total) +
                    (trait.kind == kTenthsKind ? " tenths" : "%");
        }
        // The 120 units held back keep the text clear of the pips, which begin 104 units from the
        // row's right edge.
        drawText(fitText(line, textW - 120 * s, s), row.x + 9 * s, row.y + 18 * s, Theme::TextPale, s);
        for (int k = 0; k < kRankLimit; ++k) {
            // Five pips of 9 units at a pitch of 12: the last ends 47 units from the right edge,
            // clear of the "+" that begins at 36.
            const SDL_FRect pip{row.x + textW - 104 * s + 12 * s * static_cast<float>(k), row.y + 11 * s, 9 * s, 9 * s};
            fillRect(pip, k < r ? colourOf(214, 168, 74) : colourOf(18, 20, 26));
            drawBevel(pip, k < r ? colourOf(250, 222, 140) : Theme::EdgeDark, Theme::EdgeDark);
        }
        const SDL_FRect plus{row.x + textW - 36 * s, row.y + 6 * s, 30 * s, 19 * s};
        // Without a point, at full rank or while presses are blocked, the "+" is drawn dull and
        // gets no handler.
        if (t.points > 0 && r < kRankLimit && !socialClicksBlocked) {
            drawButtonFace(plus, "+");
            // The row number is captured by value because the loop variable is gone when the press
            // comes. No rank or point is changed here; the row follows pathTraits.
            addSocialClick(plus, [this, i] {
                sound.play(SoundId::Click, 1.0f);
                sendPathChoice(kSpendPointSub, static_cast<u8>(i));
            });
        } else {
            fillRect(plus, colourOf(34, 37, 46));
            drawBevel(plus, Theme::EdgeLight, Theme::EdgeDark);
            drawText("+", plus.x + (plus.w - textWidth("+", s)) / 2, plus.y + 6 * s, colourOf(120, 118, 114), s);
        }
    }
    // The last row's height and 5 units of space.
    ty = rowY + 36 * s;
    if (t.capstone) drawText(std::string("Yours: ") + path->capstoneName, tx, ty, Theme::Good, s);
    else drawText(std::string("At level 60: ") + path->capstoneName, tx, ty, Theme::TitleGold, s);
    ty += 14 * s;
    wrapped(path->capstoneText, textW, tx, Theme::TextPale);
    // Whole division turns the cost into silver, so 25000 reads as 250. The line hangs from the
    // window's bottom edge, not from ty.
    drawText(fitText("To leave this path, speak to the head of your order (" + std::to_string(t.leaveCost / 100) +
                         " silver).",
                     textW, s),
             tx, y + H - 22 * s, Theme::TextGrey, s);
}
