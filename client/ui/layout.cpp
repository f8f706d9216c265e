// The interface scale, the world view's rectangle and zoom, the HUD frames'
// places and the default spots of floating sections, for either layout.
#include <SDL3/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "client/core/client.hpp"
#include "client/core/layout_files.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"

// Places the interface from the window size. layout() derives the scale, the world view and, in
// the new layout, the HUD frames through placeHudFrames(), so a frame offset or hidden flag takes
// effect once layout() has run again. floatingDefault() reads those results to find room for
// sections, so it needs a layout() first. In the mouse path hudClick() or hudDragStart() records a
// press, hudDrag() recomputes from that record, and hudRelease() saves a finished drag or hands a
// map press to releaseMapPan().
bool Client::hudMode() const { return newLayout; }

// The result is 1 or 2. Setting 0 picks by height alone, and the later checks may still lower
// that: 1400 by 1440 first gives 2, then drops to 1 because the width is under 1500.
int interfaceScale(int setting, int W, int H) {
    int scale = setting == 0 ? (H >= 1400 ? 2 : 1) : std::clamp(setting, 1, 2);
    if (W < 1500 || H < 880) scale = 1;
    // A scale whose options window does not fit would leave its buttons off screen.
    if (kOptionsWidth * static_cast<float>(scale) > static_cast<float>(W) ||
        kOptionsHeight * static_cast<float>(scale) > static_cast<float>(H))
        scale = 1;
    return scale;
}

// Shrinks before moving: with W and H at zero or more, the room left over is then never negative,
// which std::clamp needs for its upper bound. A 300 wide rectangle at x 900 in a 1000 wide window
// moves to 700.
SDL_FRect keepInside(SDL_FRect r, float W, float H) {
    r.w = std::min(r.w, std::max(W, 0.0f));
    r.h = std::min(r.h, std::max(H, 0.0f));
    r.x = std::clamp(r.x, 0.0f, std::floor(W - r.w));
    r.y = std::clamp(r.y, 0.0f, std::floor(H - r.h));
    return r;
}

// Centres on `around` first and lets keepInside() correct the result, so near a window edge the
// rectangle ends up off centre rather than cut off. Width 200 around a rectangle at x 100 and 400
// wide starts at x 200.
SDL_FRect placeInside(float w, float h, const SDL_FRect& around, float W, float H) {
    return keepInside({std::floor(around.x + (around.w - w) / 2), std::floor(around.y + (around.h - h) / 2), w, h}, W, H);
}

void Client::layout(int W, int H) {
    windowWidth = W;
    windowHeight = H;
    uiScale = interfaceScale(uiScaleSetting, W, H);
    viewBaseWidth = newLayout ? 608 : 480;
    // Worked in double, so a zoom that fits the window exactly gives a view
    // exactly as wide as the window.
    const double s = uiScale;
    const double fw = W, fh = H;
    const double base = viewBaseWidth, baseH = viewBaseHeight;
    auto rect = [](double x, double y, double w, double h) {
        return SDL_FRect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
    };

    const double chatH = 124 * s, barsH = 34 * s, statusH = 24 * s, sideW = 184 * s;
    const double aw = fw - sideW;
    const double barsY = fh - chatH - barsH;
    const double ah = barsY - statusH;
    // The zoom the view would have with no left column; the width it leaves unused decides whether
    // that column exists.
    const double z0 = std::min(aw / base, ah / baseH);
    const double leftover = aw - z0 * base;
    // At scale 1 a leftover of 140 gives no column, 160 gives one of 160, and 300 gives the full
    // 184. The floor keeps the column on whole pixels.
    const double lw = leftover < 150 * s ? 0.0 : std::min(std::floor(leftover), 184 * s);
    // The left column stands directly beside the right one, from vx to aw; the world view, chat
    // and bars share what is left of vx.
    const double vx = aw - lw;
    leftColumnRect = rect(vx, 0, lw, fh);
    rightColumnRect = rect(aw, 0, sideW, fh);
    chatRect = rect(0, fh - chatH, vx, chatH);
    barsRect = rect(0, barsY, vx, barsH);
    statusRect = rect(0, 0, vx, statusH);
    if (!newLayout) {
        // Worked out again because the left column has narrowed the room from aw to vx. The lower
        // bound keeps the zoom positive when a tiny window makes that room zero or negative.
        const double z = std::max(0.25, std::min(vx / base, ah / baseH));
        viewZoom = static_cast<float>(z);
        viewRect = rect(std::floor((vx - base * z) / 2), std::floor((ah - baseH * z) / 2 + statusH),
                        std::floor(base * z), std::floor(baseH * z));
        return;
    }
    // The world covers the window; a very wide one fits the height and
    // leaves bands at the sides.
    double z = std::max(fh / baseH, fw / base);
    // At 2560 by 1080 the limit is 2214, so the height alone sets the zoom.
    if (fw > 2.05 * fh) z = fh / baseH;
    viewZoom = static_cast<float>(z);
    // The size is rounded up, where the older layout rounds down, so a fractional size does not
    // leave an uncovered strip. The origin is negative on an axis where the view is larger than
    // the window.
    viewRect = rect(std::floor((fw - base * z) / 2), std::floor((fh - baseH * z) / 2), std::ceil(base * z),
                    std::ceil(baseH * z));
    // Replaces the status, chat, bar and column rectangles set above, which hold only for the
    // older layout.
    placeHudFrames(static_cast<float>(fw), static_cast<float>(fh), static_cast<float>(chatH),
                   static_cast<float>(barsH));
}

// A frame's place is its default plus its stored offset, kept in the window. Offsets are in
// unscaled units: 10 moves a frame 20 pixels at scale 2. Only the placed rectangle is clamped, not
// the offset, so a frame pushed in by a small window goes back out when the window grows.
void Client::placeHudFrames(float W, float H, float chatHeight, float /*barsHeight*/) {
    const auto s = static_cast<float>(uiScale);
    const float d = 8 * s;
    const float chatW = std::min(0.34f * W, 470 * s);
    SDL_FRect defaults[kHudFrameCount]{};
    defaults[CharacterFrame] = {d, d, 304 * s, 86 * s};
    defaults[TargetFrame] = {304 * s + 2 * d, d, 236 * s, 42 * s};
    defaults[RoundMapFrame] = {W - 172 * s - d, d, 172 * s, 206 * s};
    // Starts below the round map: at scale 1 the map's default ends at 214 and this frame begins
    // at 220.
    defaults[ErrandsFrame] = {W - 190 * s - d, d + 172 * s + 40 * s, 190 * s, 17 * s};
    defaults[ChatFrame] = {d, H - chatHeight - d, chatW, chatHeight};
    // The bar keeps clear of the chat's default width, not of where it was dragged.
    defaults[ActionBarFrame] = {std::max((W - 447 * s) / 2, 2 * d + chatW), H - 42 * s - d, 447 * s, 42 * s};
    for (int i = 0; i < kHudFrameCount; ++i) {
        const SDL_FRect& f = defaults[i];
        const float x = std::clamp(f.x + hudFrameOffset[static_cast<std::size_t>(i)][0] * s, 0.0f,
                                   std::max(0.0f, W - f.w));
        const float y = std::clamp(f.y + hudFrameOffset[static_cast<std::size_t>(i)][1] * s, 0.0f,
                                   std::max(0.0f, H - f.h));
        hudFrames.placed[i] = {std::floor(x), std::floor(y), std::floor(f.w), std::floor(f.h)};
    }
    statusRect = hudFrames.placed[CharacterFrame];
    chatRect = hudFrames.placed[ChatFrame];
    barsRect = hudHidden[ActionBarFrame] ? SDL_FRect{} : hudFrames.placed[ActionBarFrame];
    // The new layout has no side columns; both become zero wide at the right edge of the window.
    leftColumnRect = rightColumnRect = {W, 0, 0, H};
}

namespace {

// The order in which floating sections take their default spots.
constexpr i32 kDefaultOrder[] = {EquipmentPanel, SkillsPanel, SpellsPanel, FriendsPanel,
                                 BattlePanel,    BackpackPanel, ContainerPanel};

bool overlaps(const SDL_FRect& a, const SDL_FRect& b) {
    const SDL_FRect o = intersectRect(a, b);
    return o.w > 0 && o.h > 0;
}

} // namespace

// Stores nothing: each call replays the placing in kDefaultOrder up to the wanted section. A
// section's spot therefore depends on the sections before it in that order, and changing the order
// moves the later ones.
SDL_FPoint Client::floatingDefault(i32 panel) const {
    const auto s = static_cast<float>(uiScale);
    const auto W = static_cast<float>(windowWidth), H = static_cast<float>(windowHeight);
    const float d = 8 * s, e = 184 * s;
    auto preferred = [&](i32 id) -> SDL_FPoint {
        switch (id) {
        case SkillsPanel: return {d + e + d, 96 * s + d};
        case SpellsPanel: return {3 * (e + d) + d, 96 * s + d};
        case FriendsPanel: return {2 * (e + d) + d, 96 * s + d};
        case EquipmentPanel: return {d, 96 * s + d};
        case BattlePanel: return {W - e - d, 320 * s + d};
        case BackpackPanel: return {W - e - d, H - 300 * s};
        case ContainerPanel: return {W - 2 * e - 2 * d, H - 300 * s};
        default: return {W / 2, H / 2};
        }
    };
    const auto known = std::find(std::begin(kDefaultOrder), std::end(kDefaultOrder), panel);
    if (!hudMode() || known == std::end(kDefaultOrder)) return preferred(panel);

    // The preferred spots are fixed, the sections' heights are not: each
    // section in turn takes the free spot nearest its own, off the HUD frames,
    // the own character and the sections placed before it.
    auto heightOf = [&](i32 id) {
        // A height of zero means none is recorded yet, so a guess stands in for it.
        const float h = floatingHeights[static_cast<std::size_t>(id)];
        return h > 0 ? h : 120 * s;
    };
    std::vector<SDL_FRect> taken;
    for (int i = 0; i < kHudFrameCount; ++i) {
        // Only these three frames give up their room when hidden; for other frames the flag is not
        // consulted here.
        if ((i == RoundMapFrame || i == ActionBarFrame || i == ErrandsFrame) && hudHidden[static_cast<std::size_t>(i)])
            continue;
        SDL_FRect r = hudFrames.placed[i];
        const SDL_FRect& drawn = hudFrames.drawn[i];
        if (drawn.w > 0 && drawn.h > r.h) r.h = drawn.y + drawn.h - r.y; // the errands list grows downwards
        if (r.w > 0 && r.h > 0) taken.push_back(r);
    }
    // Marks the end of the HUD frames within `taken`, so the second search below can test against
    // them alone. Nothing else may be added before this point.
    const std::size_t hudCount = taken.size();
    const float z = viewZoom * 32;
    // The box reaches 1.5 tiles above the view's centre and 1 below, and is 2 tiles wide. At zoom
    // 2 a tile is 64 pixels, which makes it 128 by 160.
    taken.push_back({viewRect.x + viewRect.w / 2 - z, viewRect.y + viewRect.h / 2 - 1.5f * z, 2 * z, 2.5f * z});
    // Sections with a place of their own block first, whatever their position in the order; those
    // that follow their default are added one by one in the loop below.
    for (const auto& [id, at] : floatingPanels)
        if (!followsDefault.contains(id) && sectionShown(id) && id != MapPanel)
            taken.push_back({at.x, at.y, e, heightOf(id)});

    // The first `count` of the taken rectangles are the ones a spot must keep off.
    auto fits = [&](const SDL_FRect& r, std::size_t count) {
        if (r.x < 0 || r.y < 0 || r.x + r.w > W || r.y + r.h > H) return false;
        return std::none_of(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(count),
                            [&](const SDL_FRect& t) { return overlaps(r, t); });
    };
    std::optional<SDL_FPoint> stacked; // where the last section that found no room went
    for (const i32 id : kDefaultOrder) {
        const SDL_FPoint want = preferred(id);
        const float h = heightOf(id);
        SDL_FPoint spot = want;
        if (!fits({want.x, want.y, e, h}, taken.size())) {
            // The candidates are the wanted coordinate, the window margins and the positions one
            // gap away from a taken rectangle. Every x is tried with every y, so a corner formed
            // by two different rectangles is found too. Beside a frame at x 8 and 304 wide, at
            // scale 1, the candidates are 320 and -184, and fits() rejects the second.
            std::vector<float> xs{want.x, d, W - e - d}, ys{want.y, d};
            for (const SDL_FRect& t : taken) {
                xs.push_back(t.x + t.w + d);
                xs.push_back(t.x - e - d);
                ys.push_back(t.y + t.h + d);
                ys.push_back(t.y - h - d);
            }
            float best = -1;
            auto search = [&](std::size_t count) {
                for (const float x : xs)
                    for (const float y : ys) {
                        if (!fits({x, y, e, h}, count)) continue;
                        // The squared distance is enough, as it is only compared. A negative
                        // `best` means nothing was found yet, and on a tie the earlier candidate
                        // stays.
                        const float far = (x - want.x) * (x - want.x) + (y - want.y) * (y - want.y);
                        if (best < 0 || far < best) {
                            best = far;
                            spot = {x, y};
                        }
                    }
            };
            search(taken.size());
            // A section too tall for any free spot covers the world and the
            // other sections rather than the chat, the action bar or the round map.
            if (best < 0) search(hudCount);
            // No room anywhere: stacked in order, each heading showing under the one before.
            if (best < 0) {
                if (stacked) spot = {stacked->x, stacked->y + 22 * s};
                spot.x = std::clamp(spot.x, 0.0f, std::max(0.0f, W - e));
                // A stacked section may run past the bottom edge, but its top stays 40 units above
                // it so that its heading can still be reached.
                spot.y = std::clamp(spot.y, 0.0f, std::max(0.0f, H - 40 * s));
                stacked = spot;
            }
        }
        // Returns before the section is added to `taken`, so it does not block its own spot.
        if (id == panel) return spot;
        // Sections with their own place are in `taken` already, and hidden ones use no room, so
        // neither is added here.
        const bool defaulted = !floatingPanels.contains(id) || followsDefault.contains(id);
        if (defaulted && sectionShown(id)) taken.push_back({spot.x, spot.y, e, h});
    }
    return preferred(panel);
}

// Runs layout() again because hiding the action bar empties barsRect and showing it fills it
// again.
void Client::toggleHudPanel(int i) {
    if (!newLayout || i < 0 || i >= kHudFrameCount) return;
    hudHidden[static_cast<std::size_t>(i)] = hudHidden[static_cast<std::size_t>(i)] ? 0 : 1;
    saveLayout();
    layout(windowWidth, windowHeight);
}

// The offsets must be cleared before layout() runs, since it places the frames from them. The
// scale setting is not touched.
void Client::resetLayout() {
    forgetFloatingSections(*this);
    for (auto& offset : hudFrameOffset) offset = {0, 0};
    for (auto& offset : keyIconOffset) offset = {0, 0};
    hudHidden.fill(0);
    mapZoomStep = 1;
    mapPan = {0, 0};
    trackerCollapsed = 0;
    saveLayout();
    layout(windowWidth, windowHeight);
}

// Returns true when the press is used up. The small buttons are tested before the map's body, so a
// press on one of them does not also begin a pan.
bool Client::hudClick(u8 button, float x, float y) {
    if (!newLayout) return false;
    if (button == SDL_BUTTON_LEFT) {
        // A rectangle with no width stands for a button that is not on screen.
        const SDL_FRect& fold = questLog.trackerFoldRect;
        if (fold.w > 0 && mmo::pointInRect(fold, x, y)) {
            trackerCollapsed = trackerCollapsed ? 0 : 1;
            sound.play(SoundId::Click, 1);
            saveLayout();
            return true;
        }
        const int zoom = mmo::pointInRect(roundMap.zoomIn, x, y) ? 1 : mmo::pointInRect(roundMap.zoomOut, x, y) ? -1 : 0;
        if (zoom != 0) {
            stepMapZoom(zoom);
            return true;
        }
        if (roundMap.recentre.w > 0 && mmo::pointInRect(roundMap.recentre, x, y)) {
            mapPan = {0, 0};
            sound.play(SoundId::Click, 1);
            return true;
        }
    }
    if (hudHidden[RoundMapFrame] || !mmo::pointInRect(hudFrames.drawn[RoundMapFrame], x, y)) return false;
    if (button == SDL_BUTTON_RIGHT) {
        mapPan = {0, 0};
        return true;
    }
    if (button != SDL_BUTTON_LEFT) return false;
    // Whether this becomes a walk or a pan is not known yet: hudDrag() sets panMoved, and
    // releaseMapPan() acts on it.
    roundMap.panPressed = 1;
    roundMap.panMoved = 0;
    roundMap.pressPoint = {x, y};
    roundMap.panAtPress = mapPan;
    return true;
}

// Alt and a press on a HUD frame or an action-key icon moves it; the right
// button puts it back where it belongs.
bool Client::hudDragStart(u8 button, float x, float y) {
    if (!newLayout) return false;
    const SDL_Keymod mods = SDL_GetModState();
    if ((mods & SDL_KMOD_ALT) == 0 || (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT)) return false;
    // Keeps the pointer and the offset as they were at the press; hudDrag() measures from these.
    auto grab = [&](i32 id, const std::array<float, 2>& offset) {
        hudFrames.dragged = id;
        hudFrames.grab = {x, y};
        hudFrames.grabOffset = {offset[0], offset[1]};
    };
    // Icons are tested before frames. Holding Shift as well skips them, so the frame under an icon
    // can be grabbed instead.
    if ((mods & SDL_KMOD_SHIFT) == 0 && !hudHidden[ActionBarFrame]) {
        for (int k = 0; k < kActionKeys; ++k) {
            if (!mmo::pointInRect(keyRects[k], x, y)) continue;
            auto& offset = keyIconOffset[static_cast<std::size_t>(k)];
            if (button == SDL_BUTTON_RIGHT) {
                offset = {0, 0};
                saveLayout();
            } else {
                // Ids from 100 up mean key icons and lower ones HUD frames; hudDrag() and
                // hudRelease() decode them the same way, so kHudFrameCount must not exceed 100.
                grab(100 + k, offset);
            }
            return true;
        }
    }
    for (int i = 0; i < kHudFrameCount; ++i) {
        if (!mmo::pointInRect(hudFrames.drawn[i], x, y)) continue;
        auto& offset = hudFrameOffset[static_cast<std::size_t>(i)];
        if (button == SDL_BUTTON_RIGHT) {
            offset = {0, 0};
            layout(windowWidth, windowHeight);
            saveLayout();
        } else {
            grab(i, offset);
        }
        return true;
    }
    return false;
}

// Works from the press point rather than from the last move, so rounding errors do not add up. At
// scale 2, a pull of 30 pixels changes the offset by 15. Nothing is saved until hudRelease().
void Client::hudDrag(float x, float y) {
    const i32 id = hudFrames.dragged;
    const auto s = static_cast<float>(uiScale);
    const std::array<float, 2> moved{hudFrames.grabOffset.x + (x - hudFrames.grab.x) / s,
                                     hudFrames.grabOffset.y + (y - hudFrames.grab.y) / s};
    if (id >= 0 && id < kHudFrameCount) {
        hudFrameOffset[static_cast<std::size_t>(id)] = moved;
        layout(windowWidth, windowHeight);
    } else if (id >= 100 && id < 100 + kActionKeys) {
        keyIconOffset[static_cast<std::size_t>(id - 100)] = moved;
    }
    if (!roundMap.panPressed) return;
    // A small wobble of the press is still a click on the map, not a pan.
    if (std::fabs(x - roundMap.pressPoint.x) > 4 || std::fabs(y - roundMap.pressPoint.y) > 4) roundMap.panMoved = 1;
    // panMoved stays set for the rest of the press, so returning to the starting point does not
    // turn a pan back into a click.
    if (!roundMap.panMoved) return;
    // Pixels per tile on the round map. At 4, dragging 20 pixels right lowers the pan by 5 tiles,
    // so the map follows the pointer.
    const float f = s * mapZoomFactor(mapZoomStep);
    mapPan = {roundMap.panAtPress.x - (x - roundMap.pressPoint.x) / f,
                 roundMap.panAtPress.y - (y - roundMap.pressPoint.y) / f};
}

bool Client::hudRelease(float x, float y, bool ctrl) {
    if (!newLayout) return false;
    if (hudFrames.dragged < 0) return releaseMapPan(x, y, ctrl);
    const i32 id = hudFrames.dragged;
    if (id >= 100 && id < 100 + kActionKeys) {
        const int k = id - 100;
        const SDL_FRect& icon = keyRects[k];
        // The offset follows where the icon was last drawn; one not drawn keeps the dragged offset.
        if (icon.w > 0) {
            const auto s = static_cast<float>(uiScale);
            // Key k's home is 45 units times k from the bar's left edge. At scale 2, icon 2 drawn
            // 300 pixels from that edge gets 150 - 90 = 60.
            keyIconOffset[static_cast<std::size_t>(k)] = {(icon.x - barsRect.x) / s - 45.0f * static_cast<float>(k),
                                                          (icon.y - barsRect.y) / s};
        }
    }
    hudFrames.dragged = -1;
    saveLayout();
    return true;
}

// A press on the round map that never moved walks to the tile under it.
bool Client::releaseMapPan(float x, float y, bool ctrl) {
    // True means the press began on the map and is now finished, whether or not a walk follows.
    // The pressed flag is cleared before the other checks, so no outcome leaves a pan running.
    if (!roundMap.panPressed) return false;
    roundMap.panPressed = 0;
    const CreatureView* own = findCreature(ownId);
    const SDL_FRect& map = hudFrames.drawn[RoundMapFrame];
    if (roundMap.panMoved || own == nullptr || !mmo::pointInRect(map, x, y)) return true;
    const float f = static_cast<float>(uiScale) * mapZoomFactor(mapZoomStep);
    // The vertical centre also uses the width: the frame is taller than wide, and the map is taken
    // as the square at its top.
    const float cx = map.x + map.w / 2, cy = map.y + map.w / 2;
    // Floor after adding a half rounds to the nearest tile, with halves going up. At 4 pixels per
    // tile, 10 pixels right of the centre gives 3 and 10 left gives -2.
    const TilePos tile{own->position.x + static_cast<i32>(std::lround(mapPan.x)) +
                           static_cast<i32>(std::floor((x - cx) / f + 0.5f)),
                       own->position.y + static_cast<i32>(std::lround(mapPan.y)) +
                           static_cast<i32>(std::floor((y - cy) / f + 0.5f)),
                       own->position.z};
    goToTile(tile, ctrl);
    return true;
}
