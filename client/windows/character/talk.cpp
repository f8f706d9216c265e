// The NPC conversation window: the NPC's face, name and last line, and what
// the player may say next. Every answer comes from the server as a further
// NPC line; the window only decides when it opens, what it offers to say and
// when it closes. A spell teacher's list and the choice of an order are two
// views of the same window.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "client/core/client.hpp"
#include "client/session/npc_table.hpp"
#include "client/session/requests.hpp"
#include "client/ui/text.hpp"
#include "client/ui/toolkit.hpp"
#include "client/windows/character/spell_texts.hpp"
#include "shared/files.hpp"

namespace {

constexpr int kLocalTab = 0;
constexpr int kTalkReach = 3;     // tiles, on the player's floor
constexpr u64 kTalkBlockMs = 2500; // a closed conversation may not reopen at once
// Limits how tall a long answer can make the window; lines past the sixteenth are dropped, not
// scrolled.
constexpr std::size_t kMaxTalkLines = 16;

constexpr Colour kTextColour = colourOf(222, 222, 230);
constexpr Colour kKnown = colourOf(130, 200, 130);

// The four order cards, orders 1 to 4.
struct OrderCard {
    // Also what is said to the server when the card is pressed, in lower case, so changing it
    // changes the request.
    const char* name;
    const char* role;
    const char* description;
};
constexpr OrderCard kOrderCards[4] = {
    {"Bulwark", "The shield",
     "Stands in front and takes the blows so the others need not. Sword, axe or club with a shield, the most health "
     "and the heaviest armour of any order, little magic. First spells: Hammer of Light, a single heavy blow, and "
     "Challenge, which turns every monster near onto you."},
    {"Strider", "The marksman",
     "Fights from a distance and never stops moving. Bow and thrown spear, quick on its feet, steady harm on one foe "
     "at a time, enough magic to look after itself. First spells: Bright Arrow, and the making of its own arrows and "
     "spears."},
    {"Kindler", "The fire",
     "Does more harm than anyone, to one foe or to many, and dies fastest if anything reaches it. Rods and fire "
     "magic, the least health of any order: best kept behind a Bulwark. First spells: Flame Lance, then Ring of "
     "Embers."},
    {"Zarvospeaker", "The mender",
     "Keeps a party alive, and can fight besides. Staves, healing and briar magic: mends itself and its friends, "
     "wards them, and roots and poisons what comes. First spells: Verdant Mend and Briar Lash."},
};

// Indexed by spellKindGroup, so the order has to match its 0, 1 and 2.
constexpr const char* kSpellKindLabels[3] = {"Attack", "Support", "Special"};

// The whole text has to match, whatever its case: "Bye" ends a talk, "bye now" does not.
bool isFarewell(const std::string& text) {
    const std::string lower = mmo::toLower(text);
    return lower == "bye" || lower == "goodbye" || lower == "farewell";
}

std::string capitalised(std::string word) {
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char first.
    if (!word.empty()) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return word;
}

// The last row of that name that teaches anything.
const NpcInfo* teacherRow(const std::string& name) {
    // Walking backwards makes the first hit the answer. drawTalk takes null as no teacher and
    // shows one of its other views.
    for (int i = kNpcRows - 1; i >= 0; --i) {
        const NpcInfo& npc = npcTable[static_cast<std::size_t>(i)];
        if (name == npc.name && teachesAnything(npc)) return &npc;
    }
    return nullptr;
}

// The index is not checked: n has to be a table row, as the numbers from drawTalk's loop over
// kSpellCount are.
const SpellInfo& spell(int n) { return spellTable[static_cast<std::size_t>(n)]; }

} // namespace

// ---------------------------------------------------------------- the lines heard

bool Client::talkHeard(u32 speaker, u8 chatChannel, const std::string& name, const std::string& text, u64 now) {
    // The player's own farewell ends the talk; it has already been said.
    if (speaker == ownId && talk.isOpen && isFarewell(text)) endTalk(now, false);
    // Lines on this channel never open or change the window. The test comes after the farewell, so
    // the player's own bye still closes the talk here.
    if (chatChannel == 1) return false;
    const CreatureView* npc = findCreature(speaker);
    const CreatureView* own = findCreature(ownId);
    // Only the NPC just left is held back; another can open a talk at once. After a close at
    // 10000, the same NPC is refused while now is below 12500.
    const bool blocked = speaker == talkBlockedNpc && now < talkBlockedUntil;
    // The null tests come first because the positions are read after them. The distance is the
    // larger of the two axis distances, so 3 east and 3 north is within reach and 4 east is not.
    if (!npc || !npc->npc || !own || npc->position.z != own->position.z ||
        chebyshevDistance(npc->position, own->position) > kTalkReach || blocked)
        return false;
    // Has to be worked out before talk is overwritten below; afterwards every line would look like
    // part of a running talk and the hint would never be printed.
    const bool isNew = !(talk.isOpen && talk.npcId == speaker);
    // Only the newest line is kept. talkTopics reads the name and text stored here, so this has to
    // come before the loop.
    talk = TalkState{name, text, speaker, 1};
    if (!isNew) return true;
    std::string keywords;
    for (const TalkTopic& topic : talkTopics()) {
        // These are answers rather than subjects, so the hint leaves them out. An NPC with only
        // errands and trade gives "mission, trade".
        if (topic.keyword == "yes" || topic.keyword == "no" || topic.keyword == "bye") continue;
        if (!keywords.empty()) keywords += ", ";
        keywords += topic.keyword;
    }
    if (!keywords.empty())
        addChatLine(kLocalTab, name + " can be asked about: " + keywords + ". Say bye to end.", colourOf(170, 176, 190));
    return true;
}

// Built afresh from the NPC's row and the player's state, so a change of order or guild shows at
// the next call. Buttons appear in the order they are offered here. An NPC without a row gets
// none, not even Goodbye.
std::vector<TalkTopic> Client::talkTopics() {
    const NpcInfo* npc = npcRow(talk.npcName);
    if (!npc) return {};
    std::vector<TalkTopic> topics;
    const auto offer = [&](const char* label, const char* keyword, bool when) {
        if (when) topics.push_back({label, keyword});
    };
    // A last line ending in a question mark is taken to want an answer. The empty test is needed
    // because back() on an empty string is undefined.
    const bool asks = !talk.npcText.empty() && talk.npcText.back() == '?';
    offer("Yes", "yes", asks);
    offer("No", "no", asks);
    // Only the first slot is looked at, here and for trade, so those lists have to be filled from
    // the front.
    offer("Mission", "mission", npc->errands[0].id != 0);
    offer("Trade", "trade", npc->trade[0].item != 0);
    offer("Spells", "spells", teachesAnything(*npc));
    offer("Mounts", "mounts", npc->mounts != 0);
    // Join and path exclude each other. At an NPC of order 2, a player of order 0 sees Join, one
    // of order 2 sees My path, and one of order 3 sees neither.
    offer("Join the order", "join", npc->order != 0 && stats.order == 0);
    offer("My path", "path", npc->order != 0 && stats.order == npc->order);
    offer("Balance", "balance", npc->bank != 0);
    offer("Guild account", "guild balance", npc->bank != 0 && guild.inGuild);
    offer("Sail", "sail", npc->sail != 0);
    offer("Make this my home", "home", npc->home != 0);
    offer("Blessing", "blessing", npc->blessing != 0);
    for (const char* keyword : npc->keywords) {
        // The first null ends the list; anything after it is ignored.
        if (!keyword) break;
        topics.push_back({capitalised(keyword), keyword});
    }
    topics.push_back({"Goodbye", "bye"});
    return topics;
}

// ---------------------------------------------------------------- closing

void Client::endTalk(u64 now, bool sayBye) {
    // Without this, a second call would lengthen the block and could say bye twice.
    if (!talk.isOpen) return;
    talk.isOpen = 0;
    talkBlockedNpc = talk.npcId;
    talkBlockedUntil = now + kTalkBlockMs;
    // The close button and Goodbye pass true. When that bye is heard back in talkHeard the talk is
    // already closed, so it does not end it again.
    if (sayBye) {
        auto request = sayRequest(0, "bye");
        send(request);
    }
}

// More than a question: if the NPC is gone, on another floor or over 3 tiles away, this closes the
// talk and starts the same block as endTalk, but says no goodbye.
bool Client::talkInRange(u64 now) {
    if (!talk.isOpen) return false;
    // An id of 0 is not looked up and counts as out of reach.
    const CreatureView* npc = talk.npcId != 0 ? findCreature(talk.npcId) : nullptr;
    const CreatureView* own = findCreature(ownId);
    if (npc && own && npc->position.z == own->position.z &&
        chebyshevDistance(npc->position, own->position) <= kTalkReach)
        return true;
    talk.isOpen = 0;
    talkBlockedNpc = talk.npcId;
    talkBlockedUntil = now + kTalkBlockMs;
    return false;
}

// While one of these is open the conversation stays open, unseen and unpressable.
bool Client::talkCovered() const {
    return errandOffer.open || shop.open || store.open || pathsWindow.open || bestiaryWindow.open;
}

// ---------------------------------------------------------------- drawing

void Client::drawTalk(u64 /*now*/, float s) {
    const std::string role = npcRoleWord(talk.npcName);
    const auto faceEntry = role.empty() ? faceImages.end() : faceImages.find(role);
    const Texture* face = faceEntry != faceImages.end() && faceEntry->second ? &faceEntry->second : nullptr;
    // Without a face both are 0 and the text gets the full width. At scale 1 in a wide view W is
    // 580, so T is 472 with a face and 556 without.
    const float F = face ? 72 * s : 0, G = face ? 12 * s : 0;
    const float W = std::min(580 * s, viewRect.w - 24 * s);
    const float T = W - 24 * s - F - G;
    const float rowW = W - 24 * s;

    const NpcInfo* teacher = teacherRow(talk.npcName);
    // The view is chosen by the wording of the NPC's last line, so this phrase and the one below
    // have to match what the server sends.
    const bool teaching = teacher && talk.npcText.rfind("I teach ", 0) == 0;
    const bool choosingOrder = !teaching && talk.npcText.find("Which will you serve") != std::string::npos;
    // Leaving the teaching view forgets the kind and page, so the next lesson starts at the choice
    // of kinds.
    if (!teaching) {
        talkTab = -1;
        talkPage = 0;
    }
    const std::string text = !teaching    ? talk.npcText
                             : talkTab < 0 ? "Here is what I teach. Choose a kind."
                                           : "Choose a spell to learn it. Greyed ones are beyond your level yet.";
    std::vector<std::string> lines = wrapText(text, T, s);
    if (lines.size() > kMaxTalkLines) lines.resize(kMaxTalkLines);
    const auto L = static_cast<float>(lines.size());
    // The header is as tall as the face or the text, whichever is more. At scale 1, six lines fit
    // beside the 72 of a face; a seventh raises it to 84.
    const float B = std::max(12 * s * L, F);

    // The content and its height C.
    struct Placed {
        SDL_FRect rect; // offsets from the content's top left
        std::string label;
        std::string keyword;
    };
    std::vector<Placed> topicButtons;
    int counts[3] = {0, 0, 0};
    std::vector<int> list; // the spells of the chosen kind, in teaching order
    int rowsPerPage = 3, pages = 1;
    std::vector<std::vector<std::string>> cardLines;
    float C = 0;
    // The content is measured before anything is drawn, because the window's height and position
    // depend on it. The drawing below repeats these row heights and gaps, so change both together
    // or the rows will not fit the frame.
    if (teaching) {
        for (int n = 0; n < kSpellCount; ++n) {
            if (!isSpellKnown(teacher->spells.data(), n)) continue;
            const int kind = spellKindGroup(spell(n).shape);
            // Counted before the filter, so the choice of kinds can show every total while the
            // list, with talkTab at -1, stays empty.
            ++counts[kind];
            if (kind == talkTab) list.push_back(n);
        }
        // Stable, so spells of equal level keep their table order.
        std::stable_sort(list.begin(), list.end(), [](int a, int b) { return spell(a).level < spell(b).level; });
        const int N = static_cast<int>(list.size());
        // The 38-high rows that fit in nine tenths of the view, but at least three. At scale 1
        // with a view 800 high and B at 72, 566 is left, which gives 14 rows.
        rowsPerPage = std::max(3, static_cast<int>((0.9f * viewRect.h - 28 * s - B - 12 * s - 30 * s - 12 * s) / (38 * s)));
        // Rounds up: at 14 a page, 14 spells give 1 page and 15 give 2. An empty list works out at
        // 0 and is raised to 1.
        pages = std::max(1, (N - 1 + rowsPerPage) / rowsPerPage);
        // Has to come before the height below, where a page past the end would give a negative
        // number of rows.
        if (talkPage >= pages) talkPage = 0;
        // 26 is for the footer. Room for three kinds is kept even if one is empty and not drawn. A
        // last page counts just its own rows: 15 spells at 14 a page leave one, 38 high.
        C = 26 * s + (talkTab < 0 ? 3 * 31 * s
                                  : static_cast<float>(std::min(N - talkPage * rowsPerPage, rowsPerPage)) * 38 * s);
    } else if (choosingOrder) {
        for (const OrderCard& card : kOrderCards) {
            cardLines.push_back(wrapText(card.description, rowW - 16 * s, s));
            // A description of three lines takes 39 + 28 + 5 = 72 at scale 1.
            C += 13 * s * static_cast<float>(cardLines.back().size()) + 28 * s + 5 * s;
        }
    } else {
        float x = 0;
        int row = 0;
        for (const TalkTopic& topic : talkTopics()) {
            const float w = std::max(58 * s, textWidth(topic.label, s) + 18 * s);
            // The test on x keeps a button wider than the row on the current line if it is the
            // first there, instead of leaving an empty line above it.
            if (x > 0 && x + w > rowW) {
                ++row;
                x = 0;
            }
            topicButtons.push_back({{x, (18 * s + 5 * s) * static_cast<float>(row), w, 18 * s}, topic.label, topic.keyword});
            x += w + 5 * s;
        }
        C = topicButtons.empty() ? 0 : (18 * s + 5 * s) * static_cast<float>(row + 1);
    }

    const float H = 28 * s + B + 12 * s + C + 12 * s;
    // Sits a little above the middle, but at least 8 from the top. At scale 1, a window 300 high
    // in a view of 800 starts 210 down. talkClick tests presses against this rectangle.
    talkRect = {std::floor(viewRect.x + (viewRect.w - W) * 0.5f),
                std::floor(viewRect.y + std::max((viewRect.h - H) * 0.42f, 8 * s)), std::floor(W), std::floor(H)};
    const float x = talkRect.x, y = talkRect.y, w = talkRect.w, h = talkRect.h;
    fillRect({x - 4 * s, y - 4 * s, w + 8 * s, h + 8 * s}, colourOf(0, 0, 0, 90));
    talkCloseRect = drawWindowFrame(talkRect, talk.npcName);

    if (face) {
        const SDL_FRect square{x + 12 * s, y + 28 * s, 72 * s, 72 * s};
        const SDL_FRect grown{square.x - 2 * s, square.y - 2 * s, square.w + 4 * s, square.h + 4 * s};
        fillRect(grown, Theme::EdgeDark);
        setTextureAlphaMod(face->texture, 255);
        SDL_RenderTexture(renderer, face->texture, nullptr, &square);
        drawBevel(grown, Theme::Bronze, Theme::EdgeDark);
    }
    // Text shorter than the face is centred beside it and raised by 6, but never above the top:
    // two lines beside 72 start 18 down at scale 1.
    const float textTop = y + 28 * s + std::max(0.0f, (B - 12 * s * L) * 0.5f - 6 * s);
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawText(lines[i], x + 12 * s + F + G, textTop + 12 * s * static_cast<float>(i), kTextColour, s);
    fillRect({x + 12 * s, y + 28 * s + B + 6 * s, rowW, s}, Theme::Bronze);
    float Y = y + 28 * s + B + 12 * s;

    // A teacher's row or an order card: raised, lit under the pointer.
    const auto drawRow = [&](const SDL_FRect& r, bool canHover) {
        const bool hovered = canHover && mmo::pointInRect(r, mouseX, mouseY);
        fillRect(r, hovered ? colourOf(98, 108, 130) : colourOf(54, 60, 74));
        drawBevel(r, Theme::EdgeLight, Theme::EdgeDark);
        if (hovered) drawRectOutline(r, Theme::Bronze);
    };
    const auto rightText = [&](const std::string& t, const SDL_FRect& r, float inset, float dy, Colour c) {
        drawText(t, r.x + r.w - textWidth(t, s) - inset, r.y + dy, c, s);
    };

    if (teaching) {
        const SDL_FRect rowBase{x + 12 * s, 0, rowW, 0};
        if (talkTab < 0) {
            for (int k = 0; k < 3; ++k) {
                if (counts[k] == 0) continue;
                const SDL_FRect r{rowBase.x, Y, rowBase.w, 26 * s};
                drawRow(r, true);
                drawText(kSpellKindLabels[k], r.x + 10 * s, r.y + 8 * s, Theme::Gold, s);
                rightText(std::to_string(counts[k]) + (counts[k] == 1 ? " spell" : " spells"), r, 10 * s, 8 * s,
                          Theme::TextGrey);
                // Keywords starting with # are commands that talkClick handles itself; other than
                // "bye", the rest are spoken to the server as they stand.
                talkButtons.push_back({r, "#tab:" + std::to_string(k)});
                Y += 26 * s + 5 * s;
            }
        } else {
            const int N = static_cast<int>(list.size());
            for (int j = talkPage * rowsPerPage; j < (talkPage + 1) * rowsPerPage && j < N; ++j) {
                const int n = list[static_cast<std::size_t>(j)];
                const SpellInfo& sp = spell(n);
                // Spells numbered 128 and up are not looked up in the player's set and show as not
                // known.
                const bool known = n < 128 && isSpellKnown(stats.knownSpells, n);
                const bool low = stats.level < sp.level;
                const SDL_FRect r{rowBase.x, Y, rowBase.w, 34 * s};
                drawRow(r, !known);
                // Known is tested first, so a learnt spell keeps its own colour even above the
                // player's level.
                drawText(sp.name, r.x + 8 * s, r.y + 4 * s, known ? kKnown : low ? Theme::TextGrey : Theme::Gold, s);
                if (known)
                    rightText("known", r, 8 * s, 4 * s, kKnown);
                else
                    rightText("Level " + std::to_string(sp.level) + "   " + moneyText(sp.price), r, 8 * s, 4 * s,
                              low ? Theme::TextGrey : Theme::TextWhite);
                const std::string about = describeSpell(sp) + "  " + std::to_string(sp.mana) + " mana.";
                const std::vector<std::string> wrapped = wrapText(about, rowW - 16 * s, s);
                // The row's height is fixed, so only the first wrapped line is drawn and the rest
                // is left out.
                drawText(wrapped.empty() ? about : wrapped.front(), r.x + 8 * s, r.y + 19 * s,
                         known || !low ? kTextColour : Theme::TextGrey, s);
                // A known spell gets no button. One beyond the player's level still does, and
                // asking for it is left to the server to answer.
                if (!known) talkButtons.push_back({r, mmo::toLower(sp.name)});
                Y += 34 * s + 4 * s;
            }
        }
        // The footer: Back and More inside a kind, Goodbye always.
        float bx = x + 12 * s;
        const auto addTalkButton = [&](const std::string& label, const std::string& keyword) {
            const SDL_FRect r{bx, Y + 2 * s, std::max(64 * s, textWidth(label, s) + 18 * s), 18 * s};
            drawButtonFace(r, label);
            talkButtons.push_back({r, keyword});
            bx += r.w + 5 * s;
        };
        if (talkTab >= 0) {
            addTalkButton("Back", "#tab:-1");
            if (pages > 1) addTalkButton("More", "#page");
        }
        addTalkButton("Goodbye", "bye");
    } else if (choosingOrder) {
        for (std::size_t i = 0; i < 4; ++i) {
            const OrderCard& card = kOrderCards[i];
            const float cardH = 13 * s * static_cast<float>(cardLines[i].size()) + 28 * s;
            const SDL_FRect r{x + 12 * s, Y, rowW, cardH};
            drawRow(r, true);
            drawText(card.name, r.x + 8 * s, r.y + 5 * s, Theme::Gold, s);
            rightText(card.role, r, 8 * s, 5 * s, Theme::TextGrey);
            for (std::size_t l = 0; l < cardLines[i].size(); ++l)
                drawText(cardLines[i][l], r.x + 8 * s, r.y + 22 * s + 13 * s * static_cast<float>(l), kTextColour, s);
            talkButtons.push_back({r, mmo::toLower(card.name)});
            Y += cardH + 5 * s;
        }
    } else {
        for (const Placed& b : topicButtons) {
            // The offsets were laid out from zero because the window's place was not yet known;
            // here they move to the content's corner.
            const SDL_FRect r{x + 12 * s + b.rect.x, Y + b.rect.y, b.rect.w, b.rect.h};
            drawButtonFace(r, b.label);
            talkButtons.push_back({r, b.keyword});
        }
    }
}

// ---------------------------------------------------------------- presses

bool Client::talkClick(float x, float y, u64 now) {
    // The result tells whether the window took the press. A talkRect without width means there is
    // nothing to press.
    if (!talk.isOpen || talkRect.w <= 0) return false;
    if (mmo::pointInRect(talkCloseRect, x, y)) {
        sound.play(SoundId::Click, 1.0f);
        endTalk(now, true);
        return true;
    }
    const auto hit = std::find_if(talkButtons.begin(), talkButtons.end(),
                                  [&](const TalkButton& b) { return mmo::pointInRect(b.rect, x, y); });
    // A press on a bare part of the window is still taken, without a sound or a request.
    if (hit == talkButtons.end()) return mmo::pointInRect(talkRect, x, y);
    sound.play(SoundId::Click, 1.0f);
    // A copy, so the word stays valid whatever the calls below do to talkButtons.
    const std::string keyword = hit->keyword;
    if (keyword == "bye") {
        endTalk(now, true);
    } else if (keyword.size() > 4 && keyword.rfind("#tab:", 0) == 0) {
        // The number starts after the five characters of "#tab:", so "#tab:2" gives 2 and
        // "#tab:-1" returns to the choice of kinds. The page goes back to 0 because another kind
        // has its own list.
        talkTab = std::atoi(keyword.c_str() + 5);
        talkPage = 0;
    } else if (keyword == "#page") {
        ++talkPage; // the teacher view wraps it past the last page
    } else {
        // Topics, spells and orders all end here as spoken words. The window stays as it is until
        // talkHeard receives the NPC's next line.
        auto request = sayRequest(0, keyword);
        send(request);
    }
    return true;
}
