// The per-frame draw. Each frame lays the interface out for the output size
// and empties the lists the last frame filled before anything is drawn, so
// only what this frame draws can be pressed. Then the account screens or the
// world with the texts and windows over it; the HUD's pieces join as they
// are built. Windows drawn later lie on top and register their clicks later.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/core/client.hpp"
#include "client/core/client_guards.hpp"
#include "shared/files.hpp"

namespace {

bool nowBefore(u64 now, u64 end) { return now < end; }

} // namespace

void Client::drawCentredLines(const std::vector<std::string>& lines, float firstY, float spacing, Colour colour,
                              float scale, bool outlined) {
    const float left = viewRect.x, width = viewRect.w;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float x = left + (width - textWidth(lines[i], scale)) / 2;
        const float y = firstY + spacing * static_cast<float>(i);
        if (outlined) {
            const float s = static_cast<float>(uiScale);
            drawText(lines[i], x - s, y, 0xff000000, scale);
            drawText(lines[i], x + s, y, 0xff000000, scale);
            drawText(lines[i], x, y - s, 0xff000000, scale);
            drawText(lines[i], x, y + s, 0xff000000, scale);
        }
        drawText(lines[i], x, y, colour, scale);
    }
}

// The crosshair while a press is awaited to aim an item or to name the item
// for an action key, else the arrow.
void Client::setCursor() {
    if (!cursors.made) {
        cursors.made = true;
        cursors.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_DEFAULT);
        cursors.crosshair = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
    }
    cursors.crosshairWanted = useTargetPending || itemKeyPending != -1 ? 1 : 0;
    SDL_Cursor* wanted = cursors.crosshairWanted ? cursors.crosshair : cursors.arrow;
    if (wanted && SDL_GetCursor() != wanted) SDL_SetCursor(wanted);
}

void Client::freeCursors() {
    for (SDL_Cursor** c : {&cursors.arrow, &cursors.crosshair}) {
        if (*c) SDL_DestroyCursor(*c);
        *c = nullptr;
    }
}

void Client::draw(u64 now) {
    const DrawStateScope drawState(renderer);
    setCursor();
    int W = 0, H = 0;
    SDL_GetCurrentRenderOutputSize(renderer, &W, &H);
    layout(W, H);
    clearFrameHits();
    setDrawColour(renderer, 12, 12, 16, 255);
    SDL_RenderClear(renderer);
    const CreatureView* own = findCreature(ownId);
    if (!own) {
        drawWaiting(W, H, now);
        return;
    }
    const auto s = static_cast<float>(uiScale);
    drawWorldAndHud(now, *own, W);

    // Every window of the world lies over the HUD, in the list's draw order.
    drawWindows(now);
    if (modalWindowShown()) return; // nothing beneath a modal window shows its tooltip

    const ItemSlotHit* hit = rectAt(mouseX, mouseY);
    if (itemDrag.armed && itemDrag.moved) {
        drawItemIcon(itemDrag.thing.item, mouseX - 16 * s, mouseY - 16 * s, s);
        return;
    }
    if (hit != nullptr && hit->thing.item != 0) drawItemTooltip(hit->thing, 235);
    else if (hoveredItem.item != 0) drawItemTooltip(hoveredItem, 235);
}

// The world view with the texts over it, then the HUD of the chosen layout;
// beneath a modal window none of it sees the pointer.
void Client::drawWorldAndHud(u64 now, const CreatureView& ownView, int W) {
    const PointerAway away(*this, modalWindowShown());
    const CreatureView* own = &ownView;
    const auto s = static_cast<float>(uiScale);
    const SDL_FRect view = viewRect;

    drawWorld(now, *own);
    drawSeasonWeather(now, *own);
    drawLighting(now, *own);
    drawMist(now, *own);
    const SDL_Rect clip{static_cast<int>(view.x), static_cast<int>(view.y), static_cast<int>(view.w),
                        static_cast<int>(view.h)};
    SDL_SetRenderClipRect(renderer, &clip);
    drawOverlays(now, *own);
    drawEffects(now);
    drawMissiles(now);
    drawFloatingTexts(now);
    if (now < deathPictureUntil && deathImage && !deathReport.shown) {
        const float left = static_cast<float>(deathPictureUntil - now);
        setTextureAlphaMod(deathImage.texture, static_cast<u8>(255 * std::min(1.0f, left / 4500 * 2.2f)));
        drawImageCover(deathImage, view);
    }

    const bool lookShowing = nowBefore(now, lookText.until);
    if (lookShowing)
        drawCentredLines(wrapText(lookText.text, 0.7f * view.w, s), view.y + 0.58f * view.h, 12 * s, 0xff78e678, s,
                         true);
    if (nowBefore(now, lootPopup.until))
        drawCentredLines(wrapText(lootPopup.text, 0.6f * view.w, s), view.y + 0.58f * view.h + (lookShowing ? 30 * s : 0),
                         13 * s, lootPopup.rare ? 0xff60d0ff : 0xffd6e2d6, s, true);
    {
        GlassScope glass(*this);
        drawQuestTracker();
    }
    if (nowBefore(now, levelUpUntil) && levelUpImage) {
        const float f = static_cast<float>(levelUpUntil - now) / 2200.0f;
        const float size = ((1 - f) * 50 + 150) * s;
        const SDL_FRect dst{view.x + (view.w - size) / 2, view.y + 0.3f * view.h - 0.62f * size, size, size};
        setTextureAlphaMod(levelUpImage.texture, static_cast<u8>(255 * std::min(1.0f, 1.6f * f)));
        SDL_RenderTexture(renderer, levelUpImage.texture, nullptr, &dst);
    }
    const bool bannerShowing = nowBefore(now, banner.end);
    // The death report says it itself; the banner carries "Errand complete".
    if (nowBefore(now, centreMessage.until) && !deathReport.shown &&
        !(bannerShowing && centreMessage.text == "Errand complete")) {
        float scale = 2 * s;
        std::vector<std::string> lines = wrapText(centreMessage.text, view.w - 32 * s, scale);
        if (lines.size() > 2) {
            scale = s;
            lines = wrapText(centreMessage.text, view.w - 32 * s, scale);
        }
        drawCentredLines(lines, view.y + 0.3f * view.h, 13 * scale, Theme::Gold, scale, false);
    }
    if (nowBefore(now, notice.end)) {
        // With the action bar hidden the line keeps the place the bar would have.
        const float base = !hudMode() ? view.y + view.h
                           : barsRect.h > 0 ? barsRect.y - 4 * s
                                            : hudFrames.placed[ActionBarFrame].y - 4 * s;
        drawCentredLines({notice.text}, base - 18 * s, 0, notice.colour, s, false);
    }
    if (privileged) drawGmLine(*own, s);
    SDL_SetRenderClipRect(renderer, nullptr);
    drawBevel({view.x - 1, view.y - 1, view.w + 2, view.h + 2}, Theme::EdgeDark, Theme::EdgeLight);

    if (hudMode()) {
        {
            GlassScope glass(*this);
            drawChat(now);
        }
        hudFrames.drawn[ChatFrame] = chatRect;
        hudFrames.drawn[ActionBarFrame] = barsRect;
        drawCharacterFrame(*own);
        drawTargetFrame();
        if (!hudHidden[RoundMapFrame]) {
            drawRoundMap(*own);
        } else {
            roundMap.zoomIn = roundMap.zoomOut = roundMap.recentre = {};
            hudFrames.drawn[RoundMapFrame] = {};
        }
        {
            GlassScope glass(*this);
            drawFloatingPanels(*own);
        }
        if (!hudHidden[ActionBarFrame]) {
            drawHudBars(*own);
        } else {
            hudFrames.drawn[ActionBarFrame] = {};
            std::fill(std::begin(keyRects), std::end(keyRects), SDL_FRect{});
            keyMenuHits.clear();
            keyMenuKey = -1;
            hoveredSpellKey = -1;
        }
        if (headingDrag.pressed && headingDrag.moved) {
            const auto id = static_cast<std::size_t>(std::clamp(headingDrag.panel, 0, kPanelCount - 1));
            const float h = floatingHeights[id] > 0 ? floatingHeights[id] : 120 * s;
            drawBevel({mouseX - headingDrag.grabOffset.x, mouseY - headingDrag.grabOffset.y, 184 * s, h}, Theme::Gold,
                      Theme::Gold);
        }
        const i32 dragged = hudFrames.dragged;
        if (dragged >= 0 && dragged < kHudFrameCount) drawBevel(hudFrames.drawn[dragged], Theme::Gold, Theme::Gold);
        else if (dragged >= 100 && dragged < 100 + kActionKeys) drawBevel(keyRects[dragged - 100], Theme::Gold, Theme::Gold);
    } else {
        drawClassicColumns(*own);
        drawFloatingPanels(*own);
        drawChat(now);
        drawStatusBar(*own);
        drawHudBars(*own);
    }

    if (hudMode() && !panelHint.empty()) {
        // The hint of a burning light under the pointer.
        const float w = (textWidth(panelHint, 1) + 10) * s, h = 16 * s;
        const float x = std::min(panelHintPoint.x, static_cast<float>(W) - w - 4 * s), y = panelHintPoint.y;
        fillRect({x, y, w, h}, colourOf(16, 18, 26, 240));
        drawBevel({x, y, w, h}, Theme::Bronze, Theme::EdgeDark);
        drawText(panelHint, x + 5 * s, y + 4 * s, 0xff6ec8fa, s);
    }
    panelHint.clear();
}

// A creature hidden under the roof the player stands beneath keeps its
// overlay hidden too. Labels stack in creature id order, as the depth list
// settles its ties, so which name ends on top never depends on the map.
void Client::drawOverlays(u64 now, const CreatureView& own) {
    const int top = topVisibleFloor(own.position);
    const int z = static_cast<mmo::i8>(own.position.z);
    placedLabels.clear();
    // A bubble whose creature is not drawn would otherwise outlive it.
    std::erase_if(speechBubbles,
                  [&](const auto& entry) { return entry.second.until < now || !creatures.contains(entry.first); });
    overlayOrder.clear();
    for (const auto& [id, c] : creatures) overlayOrder.push_back({id, &c});
    std::sort(overlayOrder.begin(), overlayOrder.end());
    for (const auto& [id, shown] : overlayOrder) {
        const CreatureView& c = *shown;
        if (id != ownId && z < top) {
            bool covered = false;
            for (int f = static_cast<mmo::i8>(c.position.z) + 1; f <= top && !covered; ++f)
                covered = (tileAt({c.position.x, c.position.y, static_cast<u8>(f)}) & 0xffff) != 0;
            if (covered) continue;
        }
        drawCreatureOverlay(c, now);
    }
}

void Client::drawWaiting(int W, int H, u64 now) {
    // The account screens draw their background at the layout's own scale.
    titleScale = uiScale;
    if (accountStage == SignIn || accountStage == CharacterList)
        uiScale = std::max(uiScale, W >= 1500 && H >= 850 ? 2 : 1);
    if (linkAlive && accountStage == SignIn) {
        drawLogin(static_cast<float>(W), static_cast<float>(H), now);
        return;
    }
    if (linkAlive && accountStage == CharacterList) {
        drawCharacters(static_cast<float>(W), static_cast<float>(H), now);
        return;
    }
    if (linkAlive) {
        const bool regional = loadingPicture >= 0 && loadingPicture < 5 && loadingImages[loadingPicture];
        const Texture& picture = regional ? loadingImages[loadingPicture] : loadingImage;
        const auto w = static_cast<float>(W), h = static_cast<float>(H);
        if (picture) {
            drawImageCover(picture, {0, 0, w, h});
            fillRect({0, 0.74f * h, w, 0.26f * h}, colourOf(6, 8, 14, 120));
        }
    }
    std::string text = !disconnectText.empty() ? disconnectText
                       : linkAlive             ? "Entering the world..."
                                               : "Connecting...";
    if (accountStage == SigningIn && linkAlive) text = statusText;
    const float scale = 2 * static_cast<float>(uiScale);
    drawText(text, (static_cast<float>(W) - textWidth(text, scale)) / 2, 0.82f * static_cast<float>(H), Theme::Gold,
             scale);
}
