// Every kind fed random and truncated bodies: nothing may crash, hang or
// trip the sanitizers, whatever the server sends.
#include <random>

#include "message_fixture.hpp"

namespace {

using FuzzMessages = MessageTest;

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
            for (std::size_t keep = body.size(); keep > 0; keep = keep > 8 ? keep - 1 - random() % 8 : keep - 1)
                client->dispatch(std::span<const mmo::u8>(body.data(), keep), now++);
        }
    }
    // The world is still in a state the next message can use.
    client->creatures.clear();
    dispatch(Body(ServerKind::CreatureGone).u32(1));
    SUCCEED();
}
