// The per-frame click lists: what a drawn widget registers, how a press finds
// it, and the emptying of the lists at the start of every frame.
#include <algorithm>
#include <cmath>

#include "client/core/client.hpp"
#include "client/ui/toolkit.hpp"
#include "shared/files.hpp"

void Client::clearFrameHits() {
    // clear() keeps each list's capacity, so a frame allocates nothing here.
    itemSlotHits.clear();
    questLog.rect = questLog.closeRect = questLog.listRect = questLog.abandonRect = {};
    std::fill(std::begin(questLog.tabRects), std::end(questLog.tabRects), SDL_FRect{});
    questLog.rowHits.clear();
    questLog.boxHits.clear();
    craftingWindow.rect = craftingWindow.closeRect = craftingWindow.makeRect = craftingWindow.listRect = {};
    craftingWindow.rowHits.clear();
    std::fill(std::begin(optionsWindow.optionRects), std::end(optionsWindow.optionRects), SDL_FRect{});
    std::fill(std::begin(optionsWindow.tabRects), std::end(optionsWindow.tabRects), SDL_FRect{});
    optionsWindow.guidePrevRect = optionsWindow.guideNextRect = optionsWindow.controlsRect = {};
    sectionHeadings.clear();
    battleRows.clear();
    // The side panel's lists: a layout that draws no column must not keep last frame's.
    panelDropSlots.clear();
    resizeGrips.clear();
    floatingPanelRects.clear();
    spellRowHits.clear();
    fightButtonHits.clear();
    menuButtonHits.clear();
    keyMenuHits.clear();
    spellsListRect = {};
    skillsListRect = {};
    backpackSectionRect = {};
    mapBoxRect = {}; // a folded, floated or moved Map section leaves no box to walk by
    containerCloseRect = {};
    hoveredItem = {};
    friendRows.clear();
    friendsBoxRect = {};
    shop.cells.clear();
    shop.rect = shop.closeRect = shop.listRect = {};
    std::fill(std::begin(shop.buttons), std::end(shop.buttons), SDL_FRect{});
    fieldHits.clear();
    amountDialog.barRect = amountDialog.minusRect = amountDialog.plusRect = amountDialog.okRect =
        amountDialog.cancelRect = {};
}

bool pressClickTarget(const std::vector<ClickTarget>& list, float x, float y) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!mmo::pointInRect(it->rect, x, y)) continue;
        // The action may close its window and empty this very list.
        const std::function<void()> action = it->action;
        if (action) action();
        return true;
    }
    return false;
}

const ItemSlotHit* Client::rectAt(float x, float y) const {
    for (const ItemSlotHit& hit : itemSlotHits)
        if (mmo::pointInRect(hit.rect, x, y)) return &hit;
    return nullptr;
}

void Client::addTopClick(const SDL_FRect& rect, std::function<void()> action) {
    if (!topClicksBlocked) topClicks.push_back({rect, std::move(action)});
}

void Client::addSocialClick(const SDL_FRect& rect, std::function<void()> action) {
    if (!socialClicksBlocked) socialClicks.push_back({rect, std::move(action)});
}

void Client::addTopButton(const SDL_FRect& rect, const std::string& label, bool enabled,
                          std::function<void()> action) {
    if (!enabled) {
        drawDisabledFace(rect, label);
        return;
    }
    drawButtonFace(rect, label);
    addTopClick(rect, std::move(action));
}

void Client::addButton(const SDL_FRect& rect, const std::string& label, bool enabled, std::function<void()> action) {
    // A dialog over the social windows blocks their list; what lies under it
    // must not look pressable either.
    if (!enabled || socialClicksBlocked) {
        drawDisabledFace(rect, label);
        return;
    }
    drawButtonFace(rect, label);
    addSocialClick(rect, std::move(action));
}

void Client::closePrivateTab(int slot) {
    if (slot < 0 || slot > 5) return;
    const int tab = 7 + slot;
    privateNames[tab].clear();
    chatLog[tab].clear();
    chatUnread[tab] = 0;
    if (chatTab == tab) {
        chatTab = 0;
        chatScroll = 0;
    }
}
