// The Quest Log: the errands in hand, the NPCs with work on offer and the
// errands finished, one of them in detail, the tracking boxes of the errand
// tracker and Abandon with its confirming second press (request 18). Its
// lists are the records of kinds 29 and 44 (records_errands.cpp).
#include <SDL3/SDL_render.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "client/core/client.hpp"
#include "client/core/sound.hpp"
#include "client/session/npc_table.hpp"
#include "client/session/requests.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"

namespace {

// Three colours the theme does not supply: finished errands, work on offer, and the thin rule and
// bar outline of the detail pane.
constexpr Colour kDim = colourOf(120, 124, 134);
constexpr Colour kOffer = colourOf(120, 190, 255);
constexpr Colour kRule = colourOf(58, 62, 76);

// State 1 is ready to hand in and 2 is completed. Everything else, 0 included, takes the amber of
// an errand under way.
Colour stateColour(u8 state) { return state == 1 ? Theme::Ready : state == 2 ? kDim : Theme::Amber; }

// Changes a plain a to z and leaves any other first byte alone, so an empty text, a digit or the
// start of a multi-byte letter passes through as it was.
std::string upperFirst(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// A row past the end of the table gives an empty name instead of a read beyond it.
std::string npcNameOf(u8 row) { return row < kNpcRows ? npcTable[row].name : ""; }

} // namespace

// The entries of a tab in the order the list shows them.
std::vector<u16> Client::questLogEntries(i32 tab) const {
    std::vector<u16> ids;
    if (tab == AvailableTab) {
        // Offers and errands share one range of selection numbers. An offer is kOfferSelection
        // plus the NPC's row, and the detail pane takes any number from kOfferSelection up as an
        // offer, so an errand's id must stay below it.
        for (const ErrandLogEntry& e : errandLog) ids.push_back(static_cast<u16>(kOfferSelection + e.npc));
        return ids;
    }
    // Ready errands come before those under way. drawQuestLogList groups its rows in the same
    // order, so keep the two alike: the first entry here becomes the selection when there is no
    // valid one, and it should be the top row.
    for (u8 state : tab == CurrentTab ? std::vector<u8>{1, 0} : std::vector<u8>{2})
        for (const Errand& q : errands)
            if (q.state == state) ids.push_back(q.id);
    return ids;
}

// Searches from the back, so of two entries with the same id the later one is shown. The pointer
// leads into errands itself and must not be kept past a change to that list. Null means no such
// errand.
const Errand* Client::questLogErrand(u16 id) const {
    for (auto it = errands.rbegin(); it != errands.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

// Draws frame, tabs, list and detail in that order, and stores the rectangles that questLogClick
// later tests. It does not look at log.open, which is left to the caller. The list only adds to
// rowHits and boxHits, so both must be empty before a draw or rows of an earlier frame would still
// answer.
void Client::drawQuestLog() {
    QuestLog& log = questLog;
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect& view = viewRect;
    const float W = std::min(760 * s, view.w - 40 * s), H = std::min(520 * s, view.h - 40 * s);
    const float left = std::floor(view.x + (view.w - W) / 2), top = std::floor(view.y + (view.h - H) / 2);
    log.rect = {left, top, W, H};
    log.closeRect = drawWindowFrame(log.rect, "Quest Log");
    // A sunken panel: the dark edge comes first, the reverse of the raised tabs.
    auto pane = [this](const SDL_FRect& r) {
        fillRect(r, Theme::WellFill);
        drawBevel(r, Theme::EdgeDark, Theme::EdgeLight);
    };

    // Indexed by tab number, like the labels and tabRects below, so the order of all three must
    // agree with the tab constants. Offers fill the middle count; the loop sorts errands into the
    // outer two by whether their state is 2.
    int counts[3] = {0, static_cast<int>(errandLog.size()), 0};
    for (const Errand& q : errands) ++counts[q.state == 2 ? CompletedTab : CurrentTab];
    const char* labels[3] = {"Current", "Available", "Completed"};
    float tx = left + 10 * s;
    for (int i = 0; i < 3; ++i) {
        const std::string label = std::string(labels[i]) + "  " + std::to_string(counts[i]);
        // The width follows the label and its count, so tabs shift as numbers grow. The rectangle
        // is stored for that reason and not worked out again on a press.
        const SDL_FRect r{tx, top + 27 * s, textWidth(label, s) + 26 * s, 20 * s};
        log.tabRects[i] = r;
        const bool hover = mmo::pointInRect(r, mouseX, mouseY);
        if (i == log.tab) {
            fillRect(r, Theme::WellFill);
            drawBevel(r, Theme::EdgeLight, Theme::WellFill);
            fillRect({r.x + 1, r.y, r.w - 2, 2 * s}, Theme::Gold);
        } else {
            fillRect(r, hover ? colourOf(40, 44, 56) : colourOf(30, 33, 42));
            drawBevel(r, Theme::EdgeLight, Theme::EdgeDark);
        }
        drawText(label, r.x + 13 * s, r.y + 7 * s,
                 i == log.tab ? Theme::Gold
                     : hover  ? Theme::TextWhite
                              : Theme::TextGrey,
                 s);
        tx += r.w + 4 * s;
    }

    const SDL_FRect body{left + 10 * s, top + 47 * s, W - 20 * s, H - 57 * s};
    // With nothing at all to list, one message fills the whole body and no pane is drawn.
    if (errands.empty() && errandLog.empty()) {
        pane(body);
        const float middle = body.y + body.h / 2;
        const std::string a = "No errands yet.", b = "Townsfolk with work for you say so when you greet them.";
        drawText(a, body.x + (body.w - textWidth(a, s)) / 2, middle - 10 * s, Theme::Gold, s);
        drawText(b, body.x + (body.w - textWidth(b, s)) / 2, middle + 6 * s, Theme::TextGrey, s);
        return;
    }
    // The list takes 34% of the inner width, rounded down: at scale 1 and W 760 that is 251 of
    // 740. The detail pane gets the rest less a gap of 8.
    const SDL_FRect list{body.x, body.y, std::floor((W - 20 * s) * 0.34f), body.h};
    log.listRect = list;
    pane(list);
    const SDL_FRect detail{list.x + list.w + 8 * s, body.y, body.w - list.w - 8 * s, body.h};
    pane(detail);

    const std::vector<u16> entries = questLogEntries(log.tab);
    // The selection may belong to another tab or to an entry that has gone. It falls back to the
    // first entry, or to 0 for an empty tab. This must come before both panes are drawn, since the
    // list highlights it and the detail looks it up.
    if (std::find(entries.begin(), entries.end(), log.selection) == entries.end())
        log.selection = entries.empty() ? 0 : entries.front();

    drawQuestLogList(list);
    // drawQuestLogList sets the hint while the mouse is over a tracking box, so it can be drawn
    // only after the list. It goes into the title bar and is cleared at once, which makes it
    // vanish when the mouse moves off.
    if (!log.hint.empty()) {
        drawText(fitText(log.hint, W - 130 * s, s), left + 90 * s, top + 10 * s, Theme::TextGrey, s);
        log.hint.clear();
    }
    drawQuestLogDetail(detail);
}

// Runs a cursor y down from the scrolled top, registers the visible rows and boxes for presses,
// and corrects the scroll at the end, when the height of the content is known.
void Client::drawQuestLogList(const SDL_FRect& pane) {
    QuestLog& log = questLog;
    const auto s = static_cast<float>(uiScale);
    // A clip already in force is put back afterwards, so the list can be drawn inside another
    // clipped area.
    SDL_Rect oldClip{};
    const bool hadClip = SDL_RenderClipEnabled(renderer);
    if (hadClip) SDL_GetRenderClipRect(renderer, &oldClip);
    // One pixel in from the pane on each side, which keeps scrolled rows off its border.
    const SDL_Rect clip{static_cast<int>(pane.x) + 1, static_cast<int>(pane.y) + 1, static_cast<int>(pane.w) - 2,
                        static_cast<int>(pane.h) - 2};
    SDL_SetRenderClipRect(renderer, &clip);
    float y = pane.y + 6 * s - log.scroll;
    // True for a partial overlap too, so a row cut by the pane's edge can still be pressed.
    auto visible = [&](const SDL_FRect& r) { return r.y < pane.y + pane.h && r.y + r.h > pane.y; };
    // The part shared by offers and errands: the highlight, the coloured strip at the left and the
    // entry for presses. It returns whether the row is selected so that the caller can colour the
    // name to match.
    auto rowBase = [&](const SDL_FRect& row, u16 id, Colour accent) {
        const bool selected = id == log.selection;
        if (selected) {
            fillRect(row, colourOf(44, 48, 60));
            drawRectOutline(row, Theme::Bronze);
        }
        fillRect({row.x, row.y, 3 * s, 32 * s}, accent);
        if (visible(row)) log.rowHits.push_back({row, id});
        return selected;
    };
    // Moves y by 18 units, past the heading to the first row.
    auto group = [&](const char* name, size_t count, Colour colour) {
        drawText(std::string(name) + "  " + std::to_string(count), pane.x + 8 * s, y + 4 * s, colour, s);
        y += 18 * s;
    };
    if (log.tab == AvailableTab) {
        if (!errandLog.empty()) {
            group("WORK ON OFFER", errandLog.size(), kOffer);
            for (const ErrandLogEntry& e : errandLog) {
                const SDL_FRect row{pane.x + 4 * s, y, pane.w - 8 * s, 32 * s};
                const bool selected = rowBase(row, static_cast<u16>(kOfferSelection + e.npc), kOffer);
                drawText(fitText(npcNameOf(e.npc), pane.w - 20 * s, s), row.x + 9 * s, row.y + 6 * s,
                         selected ? Theme::Gold : Theme::TextWhite, s);
                // When no place is recorded, what the NPC wants stands in its stead.
                drawText(fitText(upperFirst(e.foundAt.empty() ? e.wants : e.foundAt), pane.w - 20 * s, s),
                         row.x + 8 * s, row.y + 19 * s, Theme::TextGrey, s);
                y += 35 * s;
            }
            y += 6 * s;
        }
    } else {
        struct Group {
            const char* name;
            u8 state;
        };
        // One list of groups drives both tabs, so Completed needs no drawing loop of its own.
        const std::vector<Group> groups = log.tab == CurrentTab
                                              ? std::vector<Group>{{"READY TO HAND IN", 1}, {"UNDER WAY", 0}}
                                              : std::vector<Group>{{"COMPLETED", 2}};
        for (const Group& g : groups) {
            const size_t n = std::count_if(errands.begin(), errands.end(), [&](const Errand& q) { return q.state == g.state; });
            // An empty group shows no heading.
            if (n == 0) continue;
            group(g.name, n, stateColour(g.state));
            for (const Errand& q : errands) {
                if (q.state != g.state) continue;
                const SDL_FRect row{pane.x + 4 * s, y, pane.w - 8 * s, 32 * s};
                const bool completed = q.state == 2;
                const bool selected = rowBase(row, q.id, stateColour(q.state));
                drawText(fitText(q.giver, pane.w - 20 * s, s), row.x + 9 * s, row.y + 6 * s,
                         completed      ? kDim
                             : selected ? Theme::Gold
                                        : Theme::TextWhite,
                         s);
                // An unfinished errand reads as its target and count, such as "wolves  3/10".
                const std::string second = completed ? "Done"
                                                     : q.target + "  " + std::to_string(q.done) + "/" +
                                                           std::to_string(q.needed);
                // Unfinished rows give up 16 units more, the room their tracking box needs.
                drawText(fitText(second, pane.w - (completed ? 20 : 36) * s, s), row.x + 8 * s, row.y + 19 * s,
                         Theme::TextGrey, s);
                if (!completed) {
                    const SDL_FRect box{row.x + row.w - 16 * s, row.y + (32 * s - 11 * s) / 2, 11 * s, 11 * s};
                    fillRect(box, colourOf(24, 26, 32));
                    drawBevel(box, Theme::EdgeDark, Theme::EdgeLight);
                    // The set holds the errands not tracked, so an errand just taken is tracked
                    // without being entered anywhere.
                    const bool tracked = !untrackedErrands.contains(q.id);
                    if (tracked) fillRect({box.x + 3 * s, box.y + 3 * s, box.w - 6 * s, box.h - 6 * s}, Theme::Gold);
                    // A box scrolled out of sight must neither take a press nor raise a hint.
                    if (visible(box)) {
                        log.boxHits.push_back({box, q.id});
                        if (mmo::pointInRect(box, mouseX, mouseY))
                            log.hint = tracked ? "Tracked: shown at the top right. Click to stop tracking."
                                               : "Click to track this errand at the top right.";
                    }
                }
                y += 35 * s;
            }
            y += 6 * s;
        }
    }
    if (hadClip) SDL_SetRenderClipRect(renderer, &oldClip);
    else SDL_SetRenderClipRect(renderer, nullptr);

    // Adding the scroll back cancels the shift given to y at the start, so the height comes out
    // the same wherever the list stands.
    const float content = (y + log.scroll) - pane.y;
    // When the list has grown shorter, the scroll is pulled back here and the rows follow on the
    // next draw.
    log.scroll = std::clamp(log.scroll, 0.0f, std::max(0.0f, content - pane.h));
    if (content > pane.h) {
        fillRect({pane.x + pane.w - 5 * s, pane.y + 4 * s, 2 * s, pane.h - 8 * s}, colourOf(58, 62, 76));
        // The thumb has the same share of the track as the pane has of the content, but at least
        // 18 units. At scale 1 a pane of 400 with 800 of content has a track of 392 and a thumb of
        // 196; scrolled 200 of the possible 400, it stands 98 down the track.
        const float t = std::max(pane.h * (pane.h - 8 * s) / content, 18 * s);
        const float at = pane.y + 4 * s + (pane.h - 8 * s - t) * log.scroll / std::max(content - pane.h, 1.0f);
        fillRect({pane.x + pane.w - 6 * s, at, 4 * s, t}, Theme::Bronze);
    }
}

// The selection decides among three views: 0 a message for the tab, kOfferSelection and above an
// offer, anything else an errand. The helpers share the cursor y and move it on, so their calls
// must stay in reading order.
void Client::drawQuestLogDetail(const SDL_FRect& pane) {
    QuestLog& log = questLog;
    const auto s = static_cast<float>(uiScale);
    const float X = pane.x + 14 * s, w = pane.w - 28 * s;
    float y = pane.y + 12 * s;
    auto heading = [&](const std::string& text) {
        drawText(text, X, y, Theme::TextGrey, s);
        y += 14 * s;
    };
    auto wrapped = [&](const std::string& text, Colour colour) {
        for (const std::string& line : wrapText(text, w, s)) {
            drawText(line, X, y, colour, s);
            y += 14 * s;
        }
    };
    // The rule is drawn 4 units below y without moving it, so callers add 14 before the next text
    // to clear it.
    auto titleLine = [&](const std::string& name, const std::string& right, Colour rightColour,
                         const std::string& foundAt) {
        drawText(fitText(name, w, s), X, y, Theme::Gold, s);
        drawText(right, X + w - textWidth(right, s), y, rightColour, s);
        y += 14 * s;
        if (!foundAt.empty()) {
            drawText(fitText("Found " + foundAt, w, s), X, y, Theme::TextGrey, s);
            y += 14 * s;
        }
        fillRect({X, y + 4 * s, w, 1}, kRule);
    };
    if (log.selection == 0) {
        static const char* const lines[3][2] = {
            {"Nothing in hand.", "Look under Available for who has work, or greet the townsfolk."},
            {"Nobody you have met has work for you just now.", "A gold ! over a head marks someone with an errand."},
            {"Nothing finished yet.", "What you finish is kept here, with what it paid."}};
        // Keeps the index inside the three messages, whose order is that of the tabs.
        const int t = std::clamp(log.tab, 0, 2);
        const float middle = pane.y + pane.h / 2;
        const std::string a = lines[t][0], b = lines[t][1];
        drawText(a, pane.x + (pane.w - textWidth(a, s)) / 2, middle - 12 * s, Theme::Gold, s);
        drawText(b, pane.x + (pane.w - textWidth(b, s)) / 2, middle + 6 * s, Theme::TextGrey, s);
        return;
    }
    // Tested before questLogErrand, because an offer's number is no errand id and the lookup would
    // leave the pane blank.
    if (log.selection >= kOfferSelection) {
        const auto entry = std::find_if(errandLog.begin(), errandLog.end(),
                                        [&](const ErrandLogEntry& e) { return kOfferSelection + e.npc == log.selection; });
        if (entry == errandLog.end()) return;
        titleLine(npcNameOf(entry->npc), "Has work for you", kOffer, entry->foundAt);
        y += 14 * s;
        heading("WHAT THEY WANT");
        wrapped(entry->wants.empty() ? "They will tell you." : entry->wants, Theme::TextWhite);
        y += 10 * s;
        heading("HOW TO TAKE IT UP");
        wrapped("Find them, greet them, and ask about a mission. A gold ! over their head shows who has work for you.",
                Theme::TextSoft);
        return;
    }
    const Errand* q = questLogErrand(log.selection);
    if (q == nullptr) return;
    const bool completed = q->state == 2, ready = q->state == 1;
    titleLine(q->giver, ready ? "Ready to hand in" : completed ? "Completed" : "Under way", stateColour(q->state),
              q->foundAt);
    y += 14 * s;
    heading(completed ? "AFTERWARDS" : "IN THEIR WORDS");
    wrapped("\"" + q->words + "\"", Theme::TextSoft);
    y += 10 * s;
    if (!completed) {
        heading("OBJECTIVE");
        // Measured first, so that the target's text can be cut 10 units short of it.
        const std::string progress = std::to_string(q->done) + " / " + std::to_string(q->needed);
        const float pw = textWidth(progress, s);
        drawText(progress, X + w - pw, y, ready ? Theme::Ready : Theme::TextWhite, s);
        drawText(fitText(q->target, w - pw - 10 * s, s), X, y, Theme::TextWhite, s);
        y += 14 * s;
        const SDL_FRect bar{X, y, w, 7 * s};
        fillRect(bar, colourOf(14, 16, 20));
        // A need of 0 is divided as 1, which avoids a division by zero, and the clamp keeps a
        // count above the need inside the bar. 3 of 10 fills 0.3 of it.
        const float f = std::clamp(static_cast<float>(q->done) / static_cast<float>(std::max<u16>(q->needed, 1)), 0.0f, 1.0f);
        if (f > 0) fillRect({X + 1, y + 1, (w - 2) * f, 7 * s - 2}, stateColour(q->state));
        drawRectOutline(bar, kRule);
        y += 14 * s;
        if (ready) {
            drawText(fitText("Go back to " + q->giver + " to hand it in.", w, s), X, y, Theme::Ready, s);
            y += 14 * s;
        }
        y += 8 * s;
    }
    if (!q->rewardText.empty()) {
        heading(completed ? "REWARDED" : "REWARD");
        wrapped(q->rewardText, Theme::Gold);
    }
    if (!completed) {
        // Compared by id, so a first press on one errand does not arm the button of another.
        const bool armed = log.abandonArmed == q->id;
        const std::string label = armed ? "Click again to give it up" : "Abandon";
        const float bw = 18 * s + textWidth(label, s);
        // Placed from the pane's lower right corner, not from y. The longer confirming label
        // therefore widens the button to the left, and the mouse that pressed it is still over it.
        log.abandonRect = {pane.x + pane.w - bw - 12 * s, pane.y + pane.h - 30 * s, bw, 20 * s};
        fillRect(log.abandonRect, armed ? colourOf(110, 40, 34) : colourOf(48, 42, 50));
        drawBevel(log.abandonRect, Theme::EdgeLight, Theme::EdgeDark);
        drawText(label, log.abandonRect.x + 9 * s, log.abandonRect.y + 6 * s,
                 armed ? Theme::TextWhite : colourOf(220, 170, 160), s);
    }
}

// Presses while the log is drawn; false for a press it does not take.
bool Client::questLogClick(float x, float y) {
    // The tests run from the most specific to the least, and the first to match takes the press.
    // True means nothing behind the log should have it.
    QuestLog& log = questLog;
    // A width of 0 means there is no laid-out window to test against.
    if (!log.open || log.rect.w <= 0) return false;
    if (mmo::pointInRect(log.closeRect, x, y)) {
        log.open = 0;
        return true;
    }
    if (!mmo::pointInRect(log.rect, x, y)) return false;
    // Boxes come before rows because each lies inside its row; the other way round, a press on a
    // box would only select the errand.
    for (const QuestLogBoxHit& hit : log.boxHits)
        if (mmo::pointInRect(hit.rect, x, y)) {
            // erase returns how many it removed, so 0 means the errand was tracked and is now put
            // in the untracked set. saveTracking must follow the change.
            if (!untrackedErrands.erase(hit.id)) untrackedErrands.insert(hit.id);
            saveTracking();
            sound.play(SoundId::Click, 1.0f);
            return true;
        }
    // Tabs come before rows because a row half scrolled out at the top is stored at full height
    // and reaches up under the tabs.
    for (int i = 0; i < 3; ++i)
        if (mmo::pointInRect(log.tabRects[i], x, y)) {
            if (i != log.tab) sound.play(SoundId::Click, 1.0f);
            // The selection is left as it was; the next drawQuestLog replaces it if the new tab
            // lacks it. Disarming here and on a row keeps a half-given confirmation from outliving
            // a move elsewhere.
            log.tab = i;
            log.scroll = 0;
            log.abandonArmed = 0;
            return true;
        }
    for (const QuestLogRowHit& hit : log.rowHits)
        if (mmo::pointInRect(hit.rect, x, y)) {
            if (hit.id != log.selection) sound.play(SoundId::Click, 1.0f);
            log.selection = hit.id;
            log.abandonArmed = 0;
            return true;
        }
    if (mmo::pointInRect(log.abandonRect, x, y)) {
        sound.play(SoundId::Click, 1.0f);
        // The second press counts only while the armed errand is still the selected one. The test
        // for 0 keeps "nothing armed" from matching "nothing selected".
        if (log.abandonArmed != 0 && log.abandonArmed == log.selection) {
            auto request = giveUpErrandRequest(log.abandonArmed);
            send(request);
            log.abandonArmed = 0;
        } else {
            log.abandonArmed = static_cast<u8>(log.selection);
        }
        return true;
    }
    // Any other press inside the window withdraws the confirmation and is still taken, so it does
    // not reach what lies behind.
    log.abandonArmed = 0;
    return true;
}
