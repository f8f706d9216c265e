// One world frame over a busy map: eight floors of ground, trees and a crowd.
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include "client/core/client.hpp"
#include "tests/support/headless_client.hpp"

static void BM_DrawWorld(benchmark::State& state) {
    HeadlessClient headless;
    Client& client = *headless;
    for (int z = 0; z < 8; ++z)
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                // Floors above the player only at the edges, so all eight are drawn.
                if (z > 0 && x > 5 && x < 35) continue;
                client.groundMap[positionKey({x, y, static_cast<mmo::u8>(z)})] =
                    Tile{1, static_cast<mmo::u16>((x * 7 + y) % 11 == 0 ? 5 : 0)};
            }
    for (mmo::u32 id = 1; id <= 40; ++id) {
        CreatureView& c = client.creatures[id];
        c.id = id;
        c.position = {static_cast<mmo::i32>(10 + id % 20), static_cast<mmo::i32>(10 + id / 4), 0};
        c.drawnStartX = static_cast<float>(c.position.x);
        c.drawnStartY = static_cast<float>(c.position.y);
    }
    client.ownId = 1;
    client.creatures[1].position = {20, 20, 0};
    mmo::u64 now = 1000;
    for (auto _ : state) client.drawWorld(now++, client.creatures[1]);
}
BENCHMARK(BM_DrawWorld);
