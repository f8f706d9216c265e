// What is said in the world: spell words, channel chat, local speech, the
// start of an NPC conversation and speech bubbles.
#include <string>

#include "client/session/server_messages.hpp"
#include "shared/files.hpp"

namespace {

constexpr int kLocalTab = 0;
constexpr int kWorldTab = 1;
constexpr u64 kSpellCooldownMs = 1000;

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

    if (c.talkHeard(speaker, channel, name, text, now) || channel == 1) return;
    c.speechBubbles[speaker] = {name + " says:", text, now + (static_cast<u64>(text.size()) + 50) * 60};
}

} // namespace messages
