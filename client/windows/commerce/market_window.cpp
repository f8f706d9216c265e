// The market window: its frame, tabs and bottom line, the Browse page with the
// item list and the chosen item's offers and forms, the My offers and History
// pages, the scrolled list they all use, the text fields and the confirmation
// dialog. Every rectangle a press or the wheel is tested against is rebuilt
// here each frame; market.cpp holds what the presses do.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"
#include "client/session/items.hpp"
#include "client/session/requests.hpp"
#include "client/ui/text.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/message_kinds.hpp"

namespace {

constexpr Colour kDim = colourOf(110, 108, 104);
constexpr Colour kBlue = colourOf(150, 190, 235);
constexpr Colour kPaneFill = colourOf(26, 29, 37);
constexpr Colour kFieldFill = colourOf(16, 18, 24);
constexpr Colour kWaiting = colourOf(230, 190, 110);

// Indexed by market.category, so the order is tied to the category numbers 0 All to 8 Other. The
// Browse page lays them out three to a row, so moving a label here moves it on screen but not in
// meaning.
constexpr const char* kCategoryLabels[kMarketCategories] = {"All",     "Weapons",   "Armour", "Shields", "Ammo",
                                                             "Potions", "Materials", "Tools",  "Other"};

// Joins the number and the word as they are, so the words bring their own leading space: plural(1,
// " offer", " offers") gives "1 offer". Zero takes the plural form.
std::string plural(u64 n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); }

} // namespace

// Draws a scrolled list by calling row(i, rect) for the rows that touch the box, so whatever a row
// registers, such as a click or a button, exists only while that row is at least partly in view.
// The scroll is taken by reference and corrected here, which lets other code change it without
// knowing the list's length.
template <class Row>
void Client::drawList(const SDL_FRect& box, float rowHeight, std::size_t count, float& scroll, Row& row) {
    const auto s = static_cast<float>(uiScale);
    fillRect(box, Theme::WellFill);
    drawBevel(box, Theme::EdgeDark, Theme::EdgeLight);
    const float h = static_cast<float>(count) * rowHeight + 4 * s;
    const bool scrolled = h > box.h;
    // Twenty rows of 22 at scale 1 give h = 444; in a box 300 high the scroll is held between 0
    // and 144. A list that fits, or has shrunk since the last frame, is pulled back to what it
    // allows, and an empty one to 0.
    scroll = std::clamp(scroll, 0.0f, std::max(h - box.h, 0.0f));
    SDL_Rect oldClip{};
    // The caller's clip is remembered and put back after the rows, since the renderer holds just
    // one at a time. An old clip of zero width counts as none.
    bool hadClip = SDL_RenderClipEnabled(renderer);
    if (hadClip) SDL_GetRenderClipRect(renderer, &oldClip);
    hadClip = hadClip && oldClip.w > 0;
    const SDL_Rect clip{static_cast<int>(box.x + 1), static_cast<int>(box.y + 1), static_cast<int>(box.w - 2),
                        static_cast<int>(box.h - 2)};
    SDL_SetRenderClipRect(renderer, &clip);
    for (std::size_t i = 0; i < count; ++i) {
        // Rows give up 5 units on the right when there is a scroll bar, so their right-aligned
        // text does not run under it. Each is one unit shorter than the step, which leaves a thin
        // line between neighbours.
        const SDL_FRect r{box.x + 2 * s, box.y + 2 * s + static_cast<float>(i) * rowHeight - scroll,
                          box.w - 4 * s - (scrolled ? 5 * s : 0), rowHeight - s};
        if (box.y < r.y + r.h && r.y < box.y + box.h) row(i, r);
    }
    SDL_SetRenderClipRect(renderer, hadClip ? &oldClip : nullptr);
    if (scrolled) {
        fillRect({box.x + box.w - 5 * s, box.y + 1, 4 * s, box.h - 2}, kFieldFill);
        // The thumb's length is the visible share of the list, but at least 12 units. With box 300
        // and h 444 it is about 203 long; at the full scroll of 144 its top is about 97 down, so
        // it ends on the box's lower edge. The division by h - box.h cannot meet zero, as scrolled
        // means h is greater.
        const float t = std::max(box.h * box.h / h, 12 * s);
        fillRect({box.x + box.w - 5 * s, box.y + scroll / (h - box.h) * (box.h - t), 4 * s, t}, Theme::Bronze);
    }
}

// Draws one text field and records it for input. The field number indexes market.fields, so it
// must be 0 to 5, never MarketNoField. The placeholder may be null, and it starts at the left even
// in a right-aligned field.
void Client::marketField(const SDL_FRect& rect, int field, const char* placeholder, u64 now, bool rightAligned) {
    const auto s = static_cast<float>(uiScale);
    // While a confirmation is pending no field shows as focused, although market.focus keeps its
    // value, so the caret returns to the same field once the dialog is gone.
    const bool focused = market.focus == field && market.confirm == MarketNothing;
    fillRect(rect, kFieldFill);
    drawBevel(rect, Theme::EdgeDark, focused ? Theme::Bronze : Theme::EdgeLight);
    const std::string& value = market.fields[field];
    const std::string text = fitText(value, rect.w - 8 * s, s);
    const float width = textWidth(text, s);
    const float tx = rightAligned ? rect.x + rect.w - 5 * s - width : rect.x + 5 * s;
    const float ty = rect.y + (rect.h - 8 * s) * 0.5f;
    if (!value.empty() || focused) {
        drawText(text, tx, ty, Theme::TextWhite, s);
        // The caret is on for 450 ms and off for 450 ms. It stands after the fitted text, not the
        // full value, so it stays with what is drawn when the value is too long for the box.
        if (focused && (now / 450) % 2 == 0) fillRect({tx + width + s, rect.y + 4 * s, s, rect.h - 8 * s}, Theme::Gold);
    } else if (placeholder) {
        drawText(placeholder, rect.x + 5 * s, ty, kDim, s);
    }
    marketFieldHits.push_back({rect, field});
    addTopClick(rect, [this, field] { market.focus = field; });
}

// Lays out and draws the whole window for one frame, hands the middle to the page of the current
// tab and sends the regular requests. The confirmation is not drawn here; it uses the rectangle
// set here, so this has to run before drawMarketConfirm in a frame.
void Client::drawMarket(u64 now) {
    const auto s = static_cast<float>(uiScale);
    auto click = [this] { sound.play(SoundId::Click, 1.0f); };
    const float W = std::min(700 * s, viewRect.w - 12 * s), H = std::min(440 * s, viewRect.h - 12 * s);
    const float x = std::floor(viewRect.x + (viewRect.w - W) * 0.5f);
    const float y = std::floor(viewRect.y + (viewRect.h - H) * 0.5f);
    marketRect = {x, y, W, H};
    // Cleared before a page is drawn, because each page fills in just its own lists and fields.
    // Without this, the rectangles of the page shown before would still take the wheel or a press.
    std::fill(std::begin(marketListRects), std::end(marketListRects), SDL_FRect{});
    marketFieldHits.clear();
    // Raised before the first click is added and lowered at the end of the function, so it covers
    // everything this window registers, including its lists and fields, and nothing drawn after
    // it.
    topClicksBlocked = market.confirm != MarketNothing;

    const SDL_FRect closeBox = drawWindowFrame(marketRect, "Market");
    addTopClick(closeBox, [this, click] {
        market.open = 0;
        click();
    });

    const std::string labels[3] = {"Browse", "My offers (" + std::to_string(market.ownOffers.size()) + ")",
                                   "History"};
    for (int i = 0; i < 3; ++i)
        addTab({x + 12 * s + static_cast<float>(i) * 100 * s, y + 28 * s, 96 * s, 20 * s}, labels[i],
               market.tab == i, [this, i, click] {
                   market.tab = i;
                   // The text fields are all on the Browse page, so leaving it drops the focus;
                   // otherwise a field that is no longer drawn would still hold it. Going to
                   // Browse leaves the focus as it is.
                   if (i != MarketBrowse) market.focus = MarketNoField;
                   click();
               });
    const std::string money = "Bank " + moneyText(market.bank) + "    Carried " + moneyText(carriedCoin(backpack));
    drawText(money, x + W - 12 * s - textWidth(money, s), y + 34 * s, Theme::Gold, s);

    // The page starts 54 units down, below the title and tabs, and is 88 shorter than the window,
    // which leaves 34 at the foot for the bottom line drawn at H - 25.
    const SDL_FRect page{x + 12 * s, y + 54 * s, W - 24 * s, H - 88 * s};
    if (market.tab == MarketBrowse) drawMarketBrowse(page, now);
    else if (market.tab == MarketMine) drawMarketMine(page);
    else drawMarketHistory(page);

    const float bottom = y + H - 25 * s;
    const std::string standing = "Offers standing: " + std::to_string(market.standing) + " of " +
                                 std::to_string(kMarketOfferSlots);
    drawText(standing, x + 12 * s, bottom, Theme::TextGrey, s);
    // What is left for the right-hand text after the standing count: 12 units of margin on each
    // side and 12 between the two texts. A notice that has not run out comes before the word on
    // waiting things, and that before the key hint. The first two are cut to fit, while the hint
    // is left out if it would not fit whole.
    const float room = W - 36 * s - textWidth(standing, s);
    auto rightText = [&](const std::string& text, Colour colour) {
        const std::string cut = fitText(text, room, s);
        drawText(cut, x + W - 12 * s - textWidth(cut, s), bottom, colour, s);
    };
    if (now < market.noticeUntil && !market.notice.empty()) {
        rightText(market.notice, market.noticeGood ? Theme::Good : Theme::Bad);
    } else if (market.waiting != 0) {
        rightText(std::to_string(market.waiting) + (market.waiting == 1 ? " thing waits" : " things wait") +
                      " here for you: make room in your depot.",
                  kWaiting);
    } else {
        const std::string hint = "Tab moves between the boxes, Enter confirms, Esc closes.";
        if (textWidth(hint, s) <= room) rightText(hint, kDim);
    }

    // Polling runs from the drawing, so it stops when the window is not drawn. A nextPoll of 0
    // asks at once. The next time is counted from now, not from the time that was due, so a long
    // pause is followed by one round of requests and not a burst.
    if (now >= market.nextPoll) {
        sendMarketRequest(static_cast<u8>(mmo::RequestKind::MarketSummary), 0);
        if (market.item != 0) sendMarketRequest(static_cast<u8>(mmo::RequestKind::MarketItem), market.item);
        market.nextPoll = now + kMarketPollMs;
    }

    // The confirmation is a row of its own in the window list, drawn over every window it blocks.
    topClicksBlocked = false;
}

// Draws the search, categories and item list on the left, and on the right the chosen item with
// its two offer lists, the form for taking an offer and the form for putting one up. The right
// side's heights are counted from the pane's top and bottom, so its parts have to be changed
// together.
void Client::drawMarketBrowse(const SDL_FRect& P, u64 now) {
    const auto s = static_cast<float>(uiScale);
    auto click = [this] { sound.play(SoundId::Click, 1.0f); };
    // The left column takes 34% of the page within limits: a page 676 wide at scale 1 gives about
    // 230. The category buttons share that width, three to a row with gaps of 3, so number 5 is in
    // the third column of the second row.
    const float g = std::clamp(0.34f * P.w, 176 * s, 230 * s);
    marketField({P.x, P.y, g, 18 * s}, MarketSearch, "Search by name", now, false);
    const float t = (g - 6 * s) / 3;
    for (int i = 0; i < kMarketCategories; ++i)
        addTab({P.x + static_cast<float>(i % 3) * (t + 3 * s), P.y + 22 * s + static_cast<float>(i / 3) * 18 * s, t,
                15 * s},
               kCategoryLabels[i], market.category == i, [this, i, click] {
                   market.category = i;
                   // Another category means another list, so its scroll starts at the top again
                   // instead of at a place that belonged to the old one.
                   market.scroll[0] = 0;
                   click();
               });

    const SDL_FRect itemBox{P.x, P.y + 78 * s, g, P.h - 78 * s};
    marketListRects[0] = itemBox;
    const std::vector<u16>& ids = marketItemList();
    auto itemRow = [&](std::size_t i, const SDL_FRect& r) {
        const u16 n = ids[i];
        if (n == market.item) {
            fillRect(r, Theme::ChosenFill);
            drawBevel(r, Theme::Bronze, Theme::EdgeDark);
        } else if (marketHover(r, itemBox)) {
            fillRect(r, Theme::CellHovered);
        }
        drawItemIcon(n, r.x + 2 * s, r.y + 2 * s, 0.5f * s);
        const auto entry = market.summary.find(n);
        float u = 0;
        // Things without a summary entry show no price and a greyer name. With an entry, the
        // lowest line of text is the sell price if there are sell offers, else "wanted". The width
        // used is kept in u, so the name is cut before it reaches the price: a price 40 wide takes
        // 46 from the name.
        if (entry != market.summary.end()) {
            const bool selling = entry->second.sellCount != 0;
            const std::string price = selling ? moneyText(entry->second.sellPrice) : "wanted";
            const float pw = textWidth(price, s);
            drawText(price, r.x + r.w - 4 * s - pw, r.y + 6 * s, selling ? Theme::Gold : kBlue, s);
            u = pw + 6 * s;
        }
        drawText(fitText(itemTitle(n), r.w - 26 * s - u, s), r.x + 22 * s, r.y + 6 * s,
                 entry != market.summary.end() ? Theme::TextWhite : colourOf(186, 186, 190), s);
        // Cut to the list box, because the clip hides only the drawing: a row half scrolled out
        // would otherwise take presses above or below the list. The id is copied into the click,
        // so it does not depend on the list or the row still being there.
        addTopClick(intersectRect(r, itemBox), [this, n, click] {
            marketSelectItem(n);
            click();
        });
    };
    drawList(itemBox, 22 * s, ids.size(), market.scroll[0], itemRow);
    if (ids.empty()) {
        const std::string none = "Nothing by that name.";
        drawText(none, itemBox.x + (itemBox.w - textWidth(none, s)) * 0.5f, itemBox.y + 14 * s, Theme::TextGrey, s);
    }

    const SDL_FRect RA{P.x + g + 8 * s, P.y, P.w - g - 8 * s, P.h};
    fillRect(RA, kPaneFill);
    drawBevel(RA, Theme::EdgeDark, Theme::EdgeLight);
    // Nothing chosen, or an id without item data, ends the page here. The rectangles of both offer
    // lists then stay zero and the search is the one field recorded for this frame.
    if (market.item == 0 || !itemInfo(market.item)) {
        const std::string a = "Choose something on the left to see who is selling it";
        const std::string b = "and who wants it, or to put up an offer of your own.";
        const float mid = RA.y + RA.h * 0.5f - 12 * s;
        drawText(a, RA.x + (RA.w - textWidth(a, s)) * 0.5f, mid, Theme::TextGrey, s);
        drawText(b, RA.x + (RA.w - textWidth(b, s)) * 0.5f, mid + 13 * s, Theme::TextGrey, s);
        return;
    }
    const u16 item = market.item;
    const float X = RA.x + 8 * s, Y = RA.y + 8 * s, W = RA.w - 16 * s;
    drawItemSlot({X, Y, 36 * s, 36 * s}, ItemSlot{item, 1});
    drawText(fitText(itemTitle(item), W - 44 * s, s), X + 44 * s, Y + s, Theme::Gold, s);
    // True once the offer data is for the chosen item. Until then the price line shows "..." and
    // the words for an empty list are held back, as an empty list would not yet mean that there
    // are no offers.
    const bool received = market.offersItem == item;
    std::string priceLine = "...";
    if (received) {
        priceLine = market.recentDeals == 0 ? "No deals lately"
                                            : "Sold lately for about " + moneyText(market.recentPrice) + " each (" +
                                                  plural(market.recentDeals, " deal)", " deals)");
    }
    drawText(fitText(priceLine, W - 44 * s, s), X + 44 * s, Y + 15 * s, Theme::TextPale, s);
    const u32 stored = countStored(item);
    const u32 carried = static_cast<u32>(countCarried(backpack, item));
    // The depot's share is found by unsigned subtraction, so countStored must include what the
    // backpack holds: 12 stored with 5 carried reads as depot 7, backpack 5.
    drawText(fitText("You have " + std::to_string(stored) + "  (depot " + std::to_string(stored - carried) +
                         ", backpack " + std::to_string(carried) + ")",
                     W - 44 * s, s),
             X + 44 * s, Y + 29 * s, Theme::TextGrey, s);

    const float c = (RA.w - 24 * s) / 2;
    // The loop number is used as a MarketSide throughout: 0 is the sell offers, 1 the buy offers.
    // It picks the offers, is stored as chosenList, and shifted by one picks the list rectangle
    // and the scroll, so these orders must stay in step.
    for (int i = 0; i < 2; ++i) {
        const float K = X + static_cast<float>(i) * (c + 8 * s);
        const float head = RA.y + 56 * s;
        const auto& list = market.offers[static_cast<std::size_t>(i)];
        drawText(i == 0 ? "For sale" : "Wanted", K + 2 * s, head, i == 0 ? Theme::Gold : kBlue, s);
        const std::string count = plural(list.size(), " offer", " offers");
        drawText(count, K + c - 2 * s - textWidth(count, s), head, Theme::TextGrey, s);
        const float eachX = std::max(58 * s, 0.36f * c);
        drawText("Amount", K + 6 * s, head + 15 * s, Theme::TextGrey, s);
        drawText("Each", K + eachX, head + 15 * s, Theme::TextGrey, s);
        drawText("Ends", K + c - 10 * s - textWidth("Ends", s), head + 15 * s, Theme::TextGrey, s);
        // Starts 85 below the pane's top and ends 122 above its bottom, 6 short of the box for
        // taking an offer. In a pane 352 high that is 145 for the rows.
        const SDL_FRect box{K, RA.y + 85 * s, c, RA.h - 207 * s};
        marketListRects[1 + i] = box;
        auto offerRow = [&](std::size_t index, const SDL_FRect& r) {
            const MarketOffer& o = list[index];
            // The choice is an id together with its list, not a row number, so the mark stays with
            // the same offer when rows are added, removed or moved.
            if (o.id == market.chosenOffer && i == market.chosenList) {
                fillRect(r, Theme::ChosenFill);
                drawBevel(r, Theme::Bronze, Theme::EdgeDark);
            } else if (!o.own && marketHover(r, box)) {
                fillRect(r, Theme::CellHovered);
            }
            drawText(fitText(std::to_string(o.left), eachX - 8 * s, s), r.x + 4 * s, r.y + 3 * s,
                     o.own ? Theme::Bronze : Theme::TextWhite, s);
            drawText(fitText(moneyText(o.price), 0.44f * c, s), r.x + eachX - 2 * s, r.y + 3 * s,
                     o.own ? Theme::Bronze : Theme::Gold, s);
            const std::string ends = o.own ? "yours" : durationText(o.ends);
            drawText(ends, r.x + r.w - 4 * s - textWidth(ends, s), r.y + 3 * s, o.own ? Theme::Bronze : Theme::TextGrey,
                     s);
            // The player's own offers get no click and no hover colour. Choosing another's sets
            // the amount to "1" and moves the focus there, so a new amount can be typed straight
            // away and one left from an earlier offer is not carried over.
            if (!o.own) {
                const u32 id = o.id;
                addTopClick(intersectRect(r, box), [this, id, i, click] {
                    market.chosenOffer = id;
                    market.chosenList = i;
                    market.fields[MarketTakeAmount] = "1";
                    market.focus = MarketTakeAmount;
                    click();
                });
            }
        };
        drawList(box, 16 * s, list.size(), market.scroll[1 + i], offerRow);
        if (list.empty() && received) {
            const std::string none = i == 0 ? "Nobody is selling this." : "Nobody is asking for this.";
            drawText(none, K + (c - textWidth(none, s)) * 0.5f, box.y + 8 * s, kDim, s);
        }
    }

    const SDL_FRect CB{X, RA.y + RA.h - 116 * s, W, 28 * s};
    fillRect(CB, Theme::WellFill);
    drawBevel(CB, Theme::EdgeDark, Theme::EdgeLight);
    if (const MarketOffer* o = marketSelectedOffer()) {
        // The verb is the player's part, the opposite of the list's: a sell offer is bought from,
        // a buy offer is sold to.
        const char* verb = market.chosenList == MarketSell ? "Buy" : "Sell";
        drawText(verb, CB.x + 6 * s, CB.y + 10 * s, Theme::Gold, s);
        marketField({CB.x + 34 * s, CB.y + 5 * s, 40 * s, 18 * s}, MarketTakeAmount, nullptr, now, true);
        const u32 limit = marketTakeLimit();
        addTopButton({CB.x + 78 * s, CB.y + 5 * s, 30 * s, 18 * s}, "Max", true, [this, limit, click] {
            // Writes at least "1" even when the limit is 0. The button on the right stays off
            // then, since 1 is above the limit.
            market.fields[MarketTakeAmount] = std::to_string(std::max<u32>(limit, 1));
            market.focus = MarketTakeAmount;
            click();
        });
        const u32 n = parseAmount(market.fields[MarketTakeAmount]);
        drawText(fitText("of " + std::to_string(o->left) + " at " + moneyText(o->price) + "  =  " +
                             moneyText(u64{n} * o->price),
                         CB.w - 196 * s, s),
                 CB.x + 114 * s, CB.y + 10 * s, Theme::TextWhite, s);
        addTopButton({CB.x + CB.w - 76 * s, CB.y + 4 * s, 70 * s, 20 * s}, verb, n >= 1 && n <= limit,
                     [this] { marketAskTake(); });
    } else {
        drawText(fitText("Click an offer above to buy from it or sell to it.", CB.w - 12 * s, s), CB.x + 6 * s,
                 CB.y + 10 * s, colourOf(130, 128, 124), s);
    }

    const SDL_FRect OB{X, CB.y + 34 * s, W, 74 * s};
    fillRect(OB, Theme::WellFill);
    drawBevel(OB, Theme::EdgeDark, Theme::EdgeLight);
    drawText("Your own offer", OB.x + 6 * s, OB.y + 10 * s, Theme::Gold, s);
    for (int i = 0; i < 2; ++i)
        addTab({OB.x + 120 * s + static_cast<float>(i) * 52 * s, OB.y + 6 * s, 48 * s, 16 * s},
               i == 0 ? "Sell" : "Buy", market.side == i, [this, i, click] {
                   market.side = i;
                   click();
               });
    const float y1 = OB.y + 28 * s;
    drawText("Amount", OB.x + 6 * s, y1 + 5 * s, Theme::TextGrey, s);
    marketField({OB.x + 60 * s, y1, 40 * s, 18 * s}, MarketOwnAmount, nullptr, now, true);
    drawText("Each", OB.x + 114 * s, y1 + 5 * s, Theme::TextGrey, s);
    struct PricePart {
        int field;
        float width;
        const char* letter;
        Colour colour;
    };
    const PricePart parts[3] = {{MarketGold, 38 * s, "g", Theme::Gold},
                                {MarketSilver, 26 * s, "s", colourOf(200, 204, 214)},
                                {MarketCopper, 26 * s, "c", colourOf(214, 150, 100)}};
    // px walks along the row: the gold box starts at 152 and is 38 wide, its letter stands at 192
    // and the silver box follows at 203. A changed width moves all that comes after it.
    float px = OB.x + 152 * s;
    for (const PricePart& part : parts) {
        marketField({px, y1, part.width, 18 * s}, part.field, "0", now, true);
        const float letterX = px + part.width + 2 * s;
        drawText(part.letter, letterX, y1 + 5 * s, part.colour, s);
        px = letterX + 11 * s;
    }
    const float y2 = y1 + 24 * s;
    const u32 a = parseAmount(market.fields[MarketOwnAmount]);
    const u32 p = marketPrice();
    std::string sumUp = "The fee is 2% (20c to 10s), not returned.";
    // The general rule is shown until both amount and price are given. Then 10 at 250 copper make
    // a total of 2500 and a fee of 50: selling shows the 50 and the 2500 to come, while buying
    // shows 2550 as held, because the buyer puts up the total and the fee together.
    if (a != 0 && p != 0) {
        const u64 total = u64{a} * p;
        const u64 fee = marketFee(total);
        sumUp = market.side == MarketSell
                    ? "Fee " + moneyText(fee) + "    You get " + moneyText(total) + " when it all sells"
                    : "Fee " + moneyText(fee) + "    Held now " + moneyText(total + fee);
    }
    drawText(fitText(sumUp, OB.w - 108 * s, s), OB.x + 6 * s, y2 + 4 * s, Theme::TextPale, s);
    const SDL_FRect place{OB.x + OB.w - 96 * s, y2 - 2 * s, 90 * s, 20 * s};
    // An empty error text means that the offer can be placed. It is asked for each frame, so the
    // button follows the fields and the chosen side as they change.
    const bool placeable = marketOfferError().empty();
    addTopButton(place, "Place offer", placeable, [this] { marketAskPlace(); });
    // A press on the greyed button still says why it is greyed.
    if (!placeable) addTopClick(place, [this] { marketAskPlace(); });
}

// Lists the player's standing offers, one row each, with a click that selects the item and a
// button that asks to cancel.
void Client::drawMarketMine(const SDL_FRect& P) {
    const auto s = static_cast<float>(uiScale);
    // Column starts, measured from the row's left edge and shared with the titles. Each text is
    // cut to the distance to the next start, so the values must keep rising. "Ends" is moved 30 to
    // the left to leave room for the Cancel button.
    const float o[6] = {6 * s, 44 * s, 0.44f * P.w, 0.53f * P.w, 0.68f * P.w, 0.83f * P.w - 30 * s};
    const char* titles[6] = {"Kind", "Item", "Left", "Each", "In all", "Ends"};
    for (int i = 0; i < 6; ++i)
        drawText(titles[i], P.x + o[i] + (i == 1 ? 20 * s : 0), P.y + 2 * s, Theme::TextGrey, s);
    const SDL_FRect box{P.x, P.y + 15 * s, P.w, P.h - 15 * s};
    marketListRects[3] = box;
    auto row = [&](std::size_t i, const SDL_FRect& r) {
        const OwnOffer& offer = market.ownOffers[i];
        const float ty = r.y + 8 * s;
        fillRect(r, marketHover(r, box) ? Theme::CellHovered : Theme::CardFill);
        const bool selling = offer.side == MarketSell;
        drawText(selling ? "Sell" : "Buy", r.x + o[0], ty, selling ? Theme::Gold : kBlue, s);
        drawItemIcon(offer.item, r.x + o[1], r.y + 3 * s, 0.5f * s);
        drawText(fitText(itemTitle(offer.item), o[2] - o[1] - 26 * s, s), r.x + o[1] + 20 * s, ty, Theme::TextWhite, s);
        drawText(fitText(std::to_string(offer.left), o[3] - o[2] - 4 * s, s), r.x + o[2], ty, Theme::TextWhite, s);
        drawText(fitText(moneyText(offer.price), o[4] - o[3] - 4 * s, s), r.x + o[3], ty, Theme::Gold, s);
        // The worth of what is still left, not of the offer as it was first put up.
        drawText(fitText(moneyText(u64{offer.price} * offer.left), o[5] - o[4] - 4 * s, s), r.x + o[4], ty, Theme::Gold,
                 s);
        drawText(durationText(offer.ends), r.x + o[5], ty, Theme::TextGrey, s);
        const u16 item = offer.item;
        addTopClick(intersectRect(r, box), [this, item] {
            marketSelectItem(item);
            sound.play(SoundId::Click, 1.0f);
        });
        const SDL_FRect cancel{r.x + r.w - 62 * s, r.y + 3 * s, 58 * s, 17 * s};
        // The button's rectangle is not cut to the list as the row's is, so it is enabled only
        // when all of its height is inside the box. A row half scrolled out cannot be cancelled
        // until it is scrolled into view.
        const bool whole = cancel.y >= box.y && cancel.y + cancel.h <= box.y + box.h;
        const u32 id = offer.id;
        addTopButton(cancel, "Cancel", whole, [this, id] {
            // Only the id is kept. The dialog finds the offer again by it each frame, so rows that
            // move in the meantime do not change which offer is meant.
            market.cancelId = id;
            market.confirm = MarketCancel;
            sound.play(SoundId::Click, 1.0f);
        });
    };
    drawList(box, 24 * s, market.ownOffers.size(), market.scroll[3], row);
    if (market.ownOffers.empty()) {
        const std::string none = "You have no offers standing. Put one up from the Browse page.";
        drawText(none, P.x + (P.w - textWidth(none, s)) * 0.5f, box.y + 16 * s, Theme::TextGrey, s);
    }
}

// Lists past deals for reading only: no row has a click or a hover colour, and every second one is
// shaded to keep the wide columns easy to follow.
void Client::drawMarketHistory(const SDL_FRect& P) {
    const auto s = static_cast<float>(uiScale);
    const float o[6] = {6 * s, 78 * s, 132 * s, 0.55f * P.w, 0.65f * P.w, 0.82f * P.w};
    const char* titles[6] = {"When", "You", "Item", "Amount", "Each", "In all"};
    for (int i = 0; i < 6; ++i)
        drawText(titles[i], P.x + o[i] + (i == 2 ? 20 * s : 0), P.y + 2 * s, Theme::TextGrey, s);
    const SDL_FRect box{P.x, P.y + 15 * s, P.w, P.h - 15 * s};
    marketListRects[4] = box;
    auto row = [&](std::size_t i, const SDL_FRect& r) {
        const MarketDeal& d = market.deals[i];
        const float ty = r.y + 7 * s;
        if (i % 2 == 1) fillRect(r, Theme::CardFill);
        drawText(d.age < 60 ? "just now" : durationText(d.age) + " ago", r.x + o[0], ty, Theme::TextGrey, s);
        // The sides are numbered the other way round from MarketSide here: 0 is bought in a deal,
        // while 0 is the sell side in an offer.
        const bool bought = d.side == 0;
        drawText(bought ? "Bought" : "Sold", r.x + o[1], ty, bought ? kBlue : Theme::Gold, s);
        drawItemIcon(d.item, r.x + o[2], r.y + 2 * s, 0.5f * s);
        drawText(fitText(itemTitle(d.item), o[3] - o[2] - 26 * s, s), r.x + o[2] + 20 * s, ty, Theme::TextWhite, s);
        drawText(fitText(std::to_string(d.amount), o[4] - o[3] - 4 * s, s), r.x + o[3], ty, Theme::TextWhite, s);
        drawText(fitText(moneyText(d.price), o[5] - o[4] - 4 * s, s), r.x + o[4], ty, Theme::Gold, s);
        drawText(fitText(moneyText(u64{d.price} * d.amount), r.w - o[5] - 4 * s, s), r.x + o[5], ty, Theme::Gold, s);
    };
    drawList(box, 22 * s, market.deals.size(), market.scroll[4], row);
    if (market.deals.empty()) {
        const std::string none = "Your last thirty deals will be listed here.";
        drawText(none, P.x + (P.w - textWidth(none, s)) * 0.5f, box.y + 16 * s, Theme::TextGrey, s);
    }
}

// Draws the pending question over the market window. It is meant for when one is pending, as any
// value other than place and take, MarketNothing included, falls to the cancel branch. The text is
// made anew each frame from the fields and offers as they are now, not from a copy taken when the
// question was asked.
void Client::drawMarketConfirm() {
    const auto s = static_cast<float>(uiScale);
    std::string title, button;
    std::vector<std::string> lines;
    auto each = [](u64 n, const std::string& name, u32 price) {
        return std::to_string(n) + " x " + name + " at " + moneyText(price) + " each";
    };
    if (market.confirm == MarketPlace) {
        const u32 a = parseAmount(market.fields[MarketOwnAmount]);
        const u32 p = marketPrice();
        const u64 total = u64{a} * p;
        const u64 fee = marketFee(total);
        button = "Confirm";
        const std::string name = itemTitle(market.item);
        if (market.side == MarketSell) {
            title = "Put this up for sale?";
            lines = {each(a, name, p), "Taken from your depot first, then your backpack.",
                     "You get " + moneyText(total) + " in your bank when it all sells.",
                     "Fee: " + moneyText(fee) + ", paid now and not returned.", "The offer stands for 14 days."};
        } else {
            title = "Put up this offer to buy?";
            lines = {each(a, name, p), moneyText(total) + " is held until it is filled or ends.",
                     "Paid from your bank first, then the coin you carry.",
                     "Fee: " + moneyText(fee) + ", paid now and not returned.", "The offer stands for 14 days."};
        }
    } else if (market.confirm == MarketTake) {
        const MarketOffer* o = marketSelectedOffer();
        // The offer may be gone by the time the player answers, filled or ended. The question is
        // then dropped without drawing anything, and the cancel branch does the same for an own
        // offer that is no longer listed.
        if (!o) {
            market.confirm = MarketNothing;
            return;
        }
        const u32 n = parseAmount(market.fields[MarketTakeAmount]);
        const std::string name = itemTitle(market.item);
        const std::string sum = moneyText(u64{n} * o->price);
        if (market.chosenList == MarketSell) {
            title = "Buy this?";
            button = "Buy";
            lines = {each(n, name, o->price), "You pay " + sum + ".",
                     "Paid from your bank first, then the coin you carry.", "The goods go to your depot."};
        } else {
            title = "Sell this?";
            button = "Sell";
            lines = {each(n, name, o->price), "You get " + sum + ".",
                     "Taken from your depot first, then your backpack.", "The coin goes to your bank."};
        }
    } else {
        const OwnOffer* own = nullptr;
        for (const OwnOffer& o : market.ownOffers)
            if (o.id == market.cancelId) own = &o; // the last with that id
        if (!own) {
            market.confirm = MarketNothing;
            return;
        }
        title = "Cancel this offer?";
        button = "Cancel offer";
        const std::string name = itemTitle(own->item);
        if (own->side == MarketSell)
            lines = {"Selling " + each(own->left, name, own->price), "The goods come back to your depot.",
                     "The fee is not returned."};
        else
            lines = {"Buying " + each(own->left, name, own->price),
                     moneyText(u64{own->left} * own->price) + " comes back to your bank.", "The fee is not returned."};
    }

    fillRect(marketRect, colourOf(0, 0, 0, 140));
    const float W = std::min(400 * s, marketRect.w - 24 * s);
    std::vector<std::string> wrapped;
    for (const std::string& line : lines)
        for (std::string& part : wrapText(line, W - 24 * s, s)) wrapped.push_back(std::move(part));
    // Height follows the wrapped lines: five of them give 5 x 14 + 66 = 136 units, where the 66
    // covers the header and the button row. It must be known before the dialog can be centred.
    const float H = (static_cast<float>(wrapped.size()) * 14 + 66) * s;
    const float x = std::floor(marketRect.x + (marketRect.w - W) * 0.5f);
    const float y = std::floor(marketRect.y + (marketRect.h - H) * 0.5f);
    const SDL_FRect dialog{x, y, W, H};
    drawPanel(dialog, true);
    const float top = drawWindowHeader(dialog, y + 6 * s, title);
    for (std::size_t i = 0; i < wrapped.size(); ++i)
        drawText(wrapped[i], x + 12 * s, top + 3 * s + static_cast<float>(i) * 14 * s,
                 i == 0 ? Theme::TextWhite : Theme::TextPale, s);
    const SDL_FRect ok{x + 12 * s, y + H - 30 * s, 160 * s, 20 * s};
    const SDL_FRect back{x + W - 172 * s, y + H - 30 * s, 160 * s, 20 * s};
    drawButtonFace(ok, button + "  (Enter)");
    addTopClick(ok, [this] { marketCommit(); });
    drawButtonFace(back, "Back  (Esc)");
    // Going back clears only the question. The amount, price and chosen offer stay as they were,
    // so the player can change them and ask again.
    addTopClick(back, [this] {
        market.confirm = MarketNothing;
        sound.play(SoundId::Click, 1.0f);
    });
}
