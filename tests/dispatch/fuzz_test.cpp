// Every kind fed random and truncated bodies: nothing may crash, hang or
// trip the sanitizers, whatever the server sends, and after each message the
// client still takes the next one and its world still holds together.
#include <random>

#include "message_fixture.hpp"

namespace {

using FuzzMessages = MessageTest;

constexpr std::size_t kChatLines = 200;

// What the noise may not break, whatever it left behind: every creature is
// kept under its own id, and no chat tab holds more than its lines.
testing::AssertionResult holdsTogether(const Client& c) {
    for (const auto& [id, creature] : c.creatures)
        if (creature.id != id) return testing::AssertionFailure() << "creature " << creature.id << " is kept as " << id;
    for (int tab = 0; tab < kChatTabCount; ++tab)
        if (c.chatLog[tab].size() > kChatLines)
            return testing::AssertionFailure() << "chat tab " << tab << " holds " << c.chatLog[tab].size() << " lines";
    return testing::AssertionSuccess();
}

// A tile sent is a tile known, each time with another ground: the readers
// still take a message, whatever came before.
testing::AssertionResult answers(Client& c, mmo::u64 now) {
    const TilePos at{1000, 2000, 7};
    const auto ground = static_cast<mmo::u16>(now);
    c.dispatch(Body(ServerKind::OneTile).pos(at.x, at.y, at.z).u16(ground).u16(7).bytes, now);
    const auto tile = c.groundMap.find(positionKey(at));
    if (tile == c.groundMap.end()) return testing::AssertionFailure() << "a tile sent is not known";
    if (tile->second.ground != ground || tile->second.object != 7)
        return testing::AssertionFailure() << "a tile sent is known as " << tile->second.ground << "/"
                                           << tile->second.object;
    return testing::AssertionSuccess();
}

} // namespace

TEST_F(FuzzMessages, RandomAndTruncatedBodiesOfEveryKind) {
    std::mt19937 random(20261221); // fixed, so a failure repeats
    std::vector<mmo::u8> body;
    mmo::u64 now = 1000;
    for (int kind = 0; kind < 256; ++kind) {
        for (int round = 0; round < 40; ++round) {
            // Mostly short bodies, now and then long enough for lists and strings.
            const std::size_t length = round % 8 == 7 ? random() % 600 : random() % 48;
            body.assign(1, static_cast<mmo::u8>(kind));
            for (std::size_t i = 0; i < length; ++i) body.push_back(static_cast<mmo::u8>(random()));
            // Small string lengths and counts let the readers go deeper than noise would.
            if (round % 2 == 1)
                for (std::size_t i = 1; i < body.size(); ++i)
                    if (random() % 3 == 0) body[i] = static_cast<mmo::u8>(random() % 4);
            for (std::size_t keep = body.size(); keep > 0; keep = keep > 8 ? keep - 1 - random() % 8 : keep - 1) {
                client->dispatch(std::span<const mmo::u8>(body.data(), keep), now++);
                ASSERT_TRUE(holdsTogether(*client)) << "kind " << kind << ", round " << round << ", " << keep << " bytes";
                ASSERT_TRUE(answers(*client, now))
                    << "kind " << kind << ", round " << round << ", " << keep << " bytes";
            }
        }
    }
}
