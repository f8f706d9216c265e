// The own character: messages with a kind, equipment and backpack,
// statistics, containers, the NPC shop, the depot, bags, mounts, add-ons,
// blessings, protection, traits and light timers. The death report is the
// death screen's own (client/windows/character/death_screen.cpp).
#include <algorithm>
#include <array>
#include <string_view>

#include "client/session/items.hpp"
#include "client/session/server_messages.hpp"

namespace {

// A text shorter than the prefix is simply unequal, because substr cuts at the end instead of
// failing.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

constexpr int kLocalTab = 0;
constexpr int kLootTab = 2;
constexpr int kServerLogTab = 3;
constexpr int kContainerPanel = 7;

} // namespace

namespace messages {

// As read.
void messageWithKind(Client& c, u8, mmo::Reader& r, u64 now) {
    const u8 sub = r.u8();
    std::string text = r.str(kMaxStr);
    // The kind decides where the text shows. Every kind reaches a chat tab: kind 2 the loot tab,
    // the others the server log. Kinds without a case, such as 1, go to the log and nowhere else.
    switch (sub) {
    case 0: {
        const bool dead = startsWith(text, "You are dead");
        if (startsWith(text, "Level up")) c.levelUpUntil = now + 2200;
        if (dead) c.deathPictureUntil = now + 4500;
        c.sound.play(dead ? SoundId::Death : SoundId::Banner, 1.0f);
        c.addChatLine(kServerLogTab, text, 0xff78dcff);
        // The text is moved only here, after the sound choice and the chat line have used it.
        c.centreMessage = {std::move(text), now + 3000};
        break;
    }
    case 2: {
        c.sound.play(SoundId::Confirm, 0.8f);
        // "dropped nothing" needs its own test, because such a line can contain " dropped " as
        // well. A rare drop stays up for 9 seconds, others for 5.
        if (contains(text, " dropped ") && !contains(text, "dropped nothing")) {
            const bool rare = contains(text, "(rare)");
            c.lootPopup = {text, now + (rare ? 9000 : 5000), rare};
        }
        c.showNotice(text, 0xff96e696, now);
        c.addChatLine(kLootTab, text, 0xff96e696);
        break;
    }
    case 4:
        c.addChatLine(kServerLogTab, text, 0xff96e696);
        // Moved last, as the chat line above still needs the text.
        c.lookText = {std::move(text), now + 6000};
        break;
    case 3:
        c.showNotice(text, 0xfff0f0f0, now);
        c.addChatLine(kServerLogTab, text, 0xfff0f0f0);
        break;
    default:
        c.addChatLine(kServerLogTab, text, 0xfff0f0f0);
        break;
    }
}

// As read.
void equipment(Client& c, u8, mmo::Reader& r, u64) {
    readSlots(r, c.equipment);
    readSlots(r, c.backpack);
    c.stats.carried = r.i32();
    c.stats.capacity = r.i32();
}

// As read.
void statistics(Client& c, u8, mmo::Reader& r, u64 now) {
    PlayerStats& s = c.stats;
    s.level = r.u32();
    s.experience = r.u64();
    s.levelStart = r.u64();
    s.nextLevel = r.u64();
    s.mana = r.i32();
    s.maxMana = r.i32();
    for (SkillLevel& skill : s.skills) {
        skill.level = r.u16();
        skill.percent = r.u8();
    }
    s.knownSpells[0] = r.u64();
    s.knownSpells[1] = r.u64();
    s.foodSeconds = r.u16();
    // The remainder keeps the order within 0 to 4: a 5 is stored as 0, a 7 as 2.
    s.order = r.u8() % 5;
    s.conditions = r.u8();
    s.received = now;
}

// As read.
void containerOpened(Client& c, u8, mmo::Reader& r, u64) {
    c.panelFolded[kContainerPanel] = 0;
    OpenContainer& box = c.container;
    box.item = r.u16();
    const u8 n = r.u8();
    // One container is held at a time, so the new contents replace the old ones.
    box.things.clear();
    // Entry by entry while the reader holds; what arrived of a cut entry is kept too.
    for (int i = 0; i < n && r.ok; ++i) box.things.push_back(readSlot(r));
    // The title may be missing from the end of the message. It then stays empty, and the name
    // below comes from the item table instead.
    box.title = r.remaining() ? r.str(kMaxStr) : std::string();
    box.slotsShown = optionalU8(r, 255);
    if (!box.title.empty()) {
        box.name = "Body of " + box.title;
    } else {
        const ItemInfo* info = itemInfo(box.item);
        box.name = info ? info->name : "container";
    }
    box.open = 1;
}

// Only the flag is cleared; item, things and title stay until the next container opens.
void containerClosed(Client& c, u8, mmo::Reader&, u64) { c.container.open = 0; }

// Whole.
void mounts(Client& c, u8, mmo::Reader& r, u64) {
    // Read into a local first, so a message cut short leaves the previous mount state whole.
    MountState m;
    m.owned = r.u32();
    m.kind = r.u8();
    m.riding = r.u8();
    if (!r.ok) return;
    c.mounts = m;
    // An open outfit window with no mount chosen takes the one being ridden; a choice already made
    // there is kept.
    if (c.outfitWindow.open && c.outfitWindow.mount == 0 && m.riding) c.outfitWindow.mount = m.kind;
}

// Bytes past the six outfits are read and dropped.
void ownedAddons(Client& c, u8, mmo::Reader& r, u64) {
    const u8 n = r.u8();
    for (int i = 0; i < n && r.ok; ++i) {
        const u8 mask = r.u8();
        // Checked again after the read, so a mask that failed to arrive does not overwrite the old
        // one. Outfits past the sent count keep their masks.
        if (i < kOutfitAddonMasks && r.ok) c.addonMasks[i] = mask;
    }
}

// Whole.
void blessings(Client& c, u8, mmo::Reader& r, u64) {
    const u8 mask = r.u8();
    const u32 value = r.u32();
    if (!r.ok) return;
    c.protection.blessings = mask;
    c.protection.blessingsValue = value;
}

// Whole.
void protection(Client& c, u8, mmo::Reader& r, u64 now) {
    const u8 protectedFlag = r.u8();
    const u8 secure = r.u8();
    const u16 lockSeconds = r.u16();
    u32 values[4];
    for (u32& v : values) v = r.u32();
    if (!r.ok) return;
    c.protection.protectedFlag = protectedFlag;
    c.secureMode = secure != 0;
    // Seconds left become an end time on the client's millisecond clock: 60 gives now + 60000.
    // Zero is kept as 0, meaning no lock, rather than as now.
    c.protection.lockEnd = lockSeconds == 0 ? 0 : now + static_cast<u64>(lockSeconds) * 1000;
    std::copy(std::begin(values), std::end(values), c.protection.values);
}

// As read.
void traits(Client& c, u8, mmo::Reader& r, u64) {
    PathTraits& t = c.pathTraits;
    t.path = r.u8();
    // An unknown path becomes 0, but the ranks and the rest are still read from their usual
    // places.
    if (t.path > 8) t.path = 0;
    for (u8& rank : t.ranks) rank = r.u8();
    t.points = r.u8();
    t.leaveCost = r.u32();
    t.capstone = r.u8() != 0;
}

// As read, slot kinds 1 to 10 in order.
void lightTimers(Client& c, u8, mmo::Reader& r, u64) {
    // The message carries no count; the size of the array fixes how many timers are read.
    for (LightTimer& t : c.lightTimers) {
        t.item = r.u16();
        t.seconds = r.u32();
    }
}

// The bag's own item is kept at once; its slots only when all of them arrived.
void bagContents(Client& c, u8, mmo::Reader& r, u64) {
    const u8 bag = r.u8();
    // Bags are numbered from 1, so bag 1 lives at index 0. A number outside the range is dropped
    // before it can index the array.
    if (bag < 1 || bag > kBagCount) return;
    const u8 n = r.u8();
    BagContents& contents = c.bags[bag - 1];
    contents.item = r.u16();
    std::array<ItemSlot, kBagSlots> read{};
    // A count above kBagSlots is cut to it, which keeps the span inside the local array; the slots
    // beyond are left unread.
    const int count = std::min<int>(n, kBagSlots);
    readSlots(r, std::span(read.data(), static_cast<std::size_t>(count)));
    // The list is replaced, not merged: it ends up exactly count long, and a count of 0 empties
    // it.
    if (r.ok) contents.slots.assign(read.begin(), read.begin() + count);
}

} // namespace messages
