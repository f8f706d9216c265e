// Left presses on the side panel: the container's close mark, the resize
// grips, the section headings, the battle-list and spell rows, the fight
// buttons and the menu buttons; and the window toggles the menu calls that
// no window of their own opens yet.
#include <algorithm>

#include "client/core/client.hpp"
#include "shared/files.hpp"

namespace {

constexpr Colour kSecureOnColour = 0xfff0f0f0;
constexpr Colour kSecureOffColour = 0xff6e96ff;

const CodeHit* hitAt(const std::vector<CodeHit>& list, float x, float y) {
    for (const CodeHit& hit : list)
        if (mmo::pointInRect(hit.rect, x, y)) return &hit;
    return nullptr;
}

} // namespace

bool Client::sidePanelPress(float x, float y, u64) {
    const auto s = static_cast<float>(uiScale);
    if (container.open && containerCloseRect.w > 0 && mmo::pointInRect(containerCloseRect, x, y)) {
        auto request = closeContainerRequest();
        send(request);
        container.open = 0;
        return true;
    }
    for (const ResizeGrip& grip : resizeGrips)
        if (mmo::pointInRect(grip.rect, x, y)) {
            resizingPanel = grip.panel;
            resizeTop = grip.top;
            return true;
        }
    for (const CodeHit& heading : sectionHeadings) {
        if (!mmo::pointInRect(heading.rect, x, y)) continue;
        // The grab offset keeps the section where the pointer took hold of it, wherever it
        // lands; a floating panel's is taken from its own corner (its heading sits 4 s lower),
        // so moving it does not also shift it down.
        const auto floating = floatingPanels.find(heading.code);
        const SDL_FPoint corner = floating != floatingPanels.end() ? floating->second
                                                                   : SDL_FPoint{heading.rect.x - 4 * s, heading.rect.y};
        headingDrag = HeadingDrag{1, 0, heading.code, x, y, {x - corner.x, y - corner.y}};
        return true;
    }
    for (const BattleRow& row : battleRows)
        if (mmo::pointInRect(row.rect, x, y)) {
            attack(row.creature == attackTarget ? 0 : row.creature);
            return true;
        }
    if (const CodeHit* spell = hitAt(spellRowHits, x, y)) {
        castSpell(spell->code);
        return true;
    }
    return false;
}

bool Client::panelButtonPress(float x, float y, u64 now) {
    if (const CodeHit* hit = hitAt(fightButtonHits, x, y)) {
        fightButton(hit->code, now);
        return true;
    }
    if (const CodeHit* hit = hitAt(menuButtonHits, x, y)) {
        menuAction(hit->code, now);
        return true;
    }
    return false;
}

void Client::fightButton(int code, u64 now) {
    sound.play(SoundId::Click, 1.0f);
    switch (code) {
    case 0:
    case 1:
    case 2: {
        fightMode = code;
        auto request = fightModeRequest(static_cast<u8>(code));
        send(request);
        break;
    }
    case 3: chaseMode = 1; break;
    case 4:
        chaseMode = 0;
        chasing = false;
        walkGoalActive = 0;
        break;
    case 5:
        secureMode = secureMode ? 0 : 1;
        sendSecureMode();
        if (secureMode)
            showNotice("Secure mode on: you will not strike another Warden first.", kSecureOnColour, now);
        else
            showNotice("Secure mode off: you may strike first. Killing a Warden who did not start it locks you out of "
                       "protected ground for fifteen minutes.",
                       kSecureOffColour, now);
        break;
    default: return;
    }
    saveSettings();
}

void Client::menuAction(int code, u64) {
    sound.play(SoundId::Click, 1.0f);
    switch (code) {
    case menu_actions::Skills:
        showSkills = showSkills ? 0 : 1;
        skillsWindowOpen = showSkills;
        break;
    case menu_actions::Battle: showBattleList = showBattleList ? 0 : 1; break;
    case menu_actions::Spells: spellBook.open = spellBook.open ? 0 : 1; break;
    case menu_actions::WorldMap: toggleWorldMap(); break;
    case menu_actions::Options: optionsWindow.open = 1; break;
    case menu_actions::LogOut: askLogOut(); break;
    case menu_actions::Quests:
        questLog.open = questLog.open ? 0 : 1;
        questLog.scroll = 0;
        break;
    case menu_actions::Stop:
        attack(0);
        walkGoalActive = 0;
        chasing = false;
        followTarget = 0;
        break;
    case menu_actions::Store:
        if (store.open) store.open = 0;
        else openStore(0);
        break;
    case menu_actions::Guild: toggleGuildWindow(); break;
    case menu_actions::Friends: showFriends = showFriends ? 0 : 1; break;
    case menu_actions::Traits: togglePaths(); break;
    case menu_actions::Bestiary: toggleBestiary(); break;
    default: return;
    }
    saveSettings();
}

void Client::sendSecureMode() {
    auto request = secureModeRequest(secureMode != 0);
    send(request);
}

void Client::toggleBestiary() {
    bestiaryWindow.open = bestiaryWindow.open ? 0 : 1;
    if (!bestiaryWindow.open) return;
    bestiaryWindow.showPage = 0; // the list of every creature, not one creature's page
    auto request = bestiaryRequest();
    send(request);
}
