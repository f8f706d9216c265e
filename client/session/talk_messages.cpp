// What is said in the world: spell words, channel chat, local speech, the
// start of an NPC conversation and speech bubbles.
#include <string>

#include "client/session/server_messages.hpp"
#include "shared/files.hpp"

namespace {

constexpr int kLocalTab = 0;
constexpr int kWorldTab = 1;
constexpr int kTalkReach = 3;
constexpr u64 kSpellCooldownMs = 1000;

bool endsTalk(const std::string& text) {
    const std::string lower = mmo::toLower(text);
    return lower == "bye" || lower == "goodbye" || lower == "farewell";
}

bool isFarewellTopic(const TalkTopic& topic) {
    const std::string word = mmo::toLower(topic.keyword);
    return word == "yes" || word == "no" || word == "bye";
}

} // namespace

namespace messages {

// Applied without checking the reader.
void spokenText(Client& c, u8, mmo::Reader& r, u64 now) {
    const u32 speaker = r.u32();
    const u8 channel = r.u8();
    const std::string name = r.str(kMaxStr);
    const std::string text = r.str(kMaxStr);

    if (channel == 2) { // spell words
        if (const CreatureView* caster = c.findCreatureByName(name)) {
            FloatingText words;
            words.text = text;
            words.x = static_cast<float>(caster->position.x);
            words.y = static_cast<float>(caster->position.y) - 0.9f;
            words.start = now;
            words.colour = 0xff46aaff;
            c.floatingTexts.push_back(std::move(words));
        }
        c.addChatLine(kLocalTab, name + ": " + text, 0xff46aaff);
        if (speaker == c.ownId) c.spellCooldownUntil = now + kSpellCooldownMs;
        return;
    }
    if ((channel == 3 || channel == 4 || channel == 5) && c.channelChat(channel, name, text)) return;
    if (channel == 1)
        c.addChatLine(kWorldTab, name + ": " + text, 0xff6eaaff);
    else
        c.addChatLine(kLocalTab, name + ": " + text, 0xff78f0ff);

    if (speaker == c.ownId && c.talk.open && endsTalk(text)) c.endTalk(now, false);
    if (channel == 1) return;

    const CreatureView* npc = c.findCreature(speaker);
    const CreatureView* own = c.findCreature(c.ownId);
    const bool blocked = c.talk.lastNpc == speaker && c.talk.reopenAt > now;
    if (npc && npc->npc && own && npc->position.z == own->position.z &&
        chebyshevDistance(npc->position, own->position) <= kTalkReach && !blocked) {
        const bool isNew = !(c.talk.open && c.talk.npcId == speaker);
        c.talk.npcName = name;
        c.talk.text = text;
        c.talk.textTime = now;
        c.talk.unused = 0;
        c.talk.npcId = speaker;
        c.talk.opened = now;
        c.talk.open = 1;
        if (!isNew) return;
        std::string list;
        for (const TalkTopic& topic : c.talkTopics()) {
            if (isFarewellTopic(topic)) continue;
            if (!list.empty()) list += ", ";
            list += topic.label;
        }
        if (!list.empty()) c.addChatLine(kLocalTab, name + " can be asked about: " + list + ". Say bye to end.", 0xffbeb0aa);
        return;
    }
    c.speechBubbles[speaker] = {name + " says:", text, now + (static_cast<u64>(text.size()) + 50) * 60};
}

} // namespace messages
