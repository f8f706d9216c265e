// Dispatch of a scripted burst: a map area, a hundred creatures stepping,
// their health and hits, effects, missiles and floating texts.
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "client/core/client.hpp"
#include "tests/support/body.hpp"
#include "tests/support/headless_client.hpp"

// Every allocation of the program is counted, so a benchmark can show that
// a kind allocates nothing once its lists are warm.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::vector<std::vector<mmo::u8>> burst() {
    std::vector<std::vector<mmo::u8>> out;
    Body area(3);
    area.pos(100, 100, 7).u8(7).u8(1).u8(1);
    for (int i = 0; i < 19 * 19; ++i) area.u16(1).u16(0);
    out.push_back(area.bytes);
    for (mmo::u32 id = 1; id <= 100; ++id) {
        Body c(5);
        c.u32(id).u8(0).u16(12).str("Rat").pos(92 + id % 18, 92 + id / 18, 7).u8(2).u32(20).u32(20);
        c.u8(0).u8(1).u8(2).u8(3).u8(4).u8(0);
        out.push_back(c.bytes);
    }
    for (int round = 0; round < 4; ++round)
        for (mmo::u32 id = 1; id <= 100; ++id) {
            out.push_back(Body(7).u32(id).pos(92 + (id + round + 1) % 18, 92 + id / 18, 7).u8(1).u16(300).bytes);
            out.push_back(Body(8).u32(id).u32(19).u32(20).bytes);
        }
    for (mmo::u32 id = 1; id <= 100; ++id) {
        out.push_back(Body(9).u32(id).u32(id % 100 + 1).u32(id % 7).bytes);
        out.push_back(Body(20).u8(10).pos(92 + id % 18, 92 + id / 18, 7).bytes);
        out.push_back(Body(22).pos(100, 100, 7).pos(92 + id % 18, 92 + id / 18, 7).u8(28).bytes);
    }
    return out;
}

void DispatchBurst(benchmark::State& state) {
    HeadlessClient headless;
    headless.client->requestTap = nullptr; // the client alone is measured
    Client* client = headless.client.get();
    {
        const auto messages = burst();
        mmo::u64 now = 1000;
        for (auto _ : state) {
            for (const auto& m : messages) client->dispatch(m, now);
            now += 1000;
            // The world view would age these out; keep the lists the size of one burst.
            client->effects.clear();
            client->missiles.clear();
            client->floatingTexts.clear();
            client->splats.clear();
        }
        state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(messages.size()));
        state.counters["messages/s"] =
            benchmark::Counter(static_cast<double>(state.iterations() * messages.size()), benchmark::Counter::kIsRate);
    }
}
BENCHMARK(DispatchBurst)->Unit(benchmark::kMicrosecond);

// The fixed-size kinds of a fight, with warm lists: health, turn, step,
// hit, effect, missile, attack target.
void DispatchFixedSizeKinds(benchmark::State& state) {
    HeadlessClient headless;
    headless.client->requestTap = nullptr; // the client alone is measured
    Client* client = headless.client.get();
    for (mmo::u32 id = 5; id <= 6; ++id) {
        client->creatures[id].id = id;
        client->creatures[id].position = {100, 100 + static_cast<mmo::i32>(id), 7};
    }
    const std::vector<std::vector<mmo::u8>> messages = {
        Body(8).u32(5).u32(19).u32(20).bytes,
        Body(18).u32(5).u8(2).bytes,
        Body(7).u32(6).pos(100, 106, 7).u8(2).u16(300).bytes,
        Body(9).u32(5).u32(6).u32(7).bytes,
        Body(20).u8(10).pos(100, 106, 7).bytes,
        Body(22).pos(100, 105, 7).pos(100, 106, 7).u8(28).bytes,
        Body(66).u32(6).bytes,
    };
    mmo::u64 now = 1000;
    long allocated = 0;
    for (auto _ : state) {
        const long before = allocations.load(std::memory_order_relaxed);
        for (const auto& m : messages) client->dispatch(m, now);
        allocated += allocations.load(std::memory_order_relaxed) - before;
        now += 1000;
        state.PauseTiming();
        client->effects.clear();
        client->missiles.clear();
        client->floatingTexts.clear();
        client->splats.clear();
        client->scheduledSounds.clear();
        client->creatures[6].position = {100, 100 + 6, 7};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(messages.size()));
    state.counters["allocations/burst"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}
BENCHMARK(DispatchFixedSizeKinds);

} // namespace
