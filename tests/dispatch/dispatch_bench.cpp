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

struct Bytes {
    std::vector<mmo::u8> b;
    explicit Bytes(mmo::u8 kind) : b{kind} {}
    Bytes& n(mmo::u64 v, int size) {
        for (int i = 0; i < size; ++i) b.push_back(static_cast<mmo::u8>(v >> (8 * i)));
        return *this;
    }
    Bytes& pos(mmo::i32 x, mmo::i32 y, mmo::u8 z) { return n(static_cast<mmo::u32>(x), 4).n(static_cast<mmo::u32>(y), 4).n(z, 1); }
    Bytes& str(const std::string& s) {
        n(s.size(), 2);
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
};

std::vector<std::vector<mmo::u8>> burst() {
    std::vector<std::vector<mmo::u8>> out;
    Bytes area(3);
    area.pos(100, 100, 7).n(7, 1).n(1, 1).n(1, 1);
    for (int i = 0; i < 19 * 19; ++i) area.n(1, 2).n(0, 2);
    out.push_back(area.b);
    for (mmo::u32 id = 1; id <= 100; ++id) {
        Bytes c(5);
        c.n(id, 4).n(0, 1).n(12, 2).str("Rat").pos(92 + id % 18, 92 + id / 18, 7).n(2, 1).n(20, 4).n(20, 4);
        c.n(0, 1).n(1, 1).n(2, 1).n(3, 1).n(4, 1).n(0, 1);
        out.push_back(c.b);
    }
    for (int round = 0; round < 4; ++round)
        for (mmo::u32 id = 1; id <= 100; ++id) {
            out.push_back(Bytes(7).n(id, 4).pos(92 + (id + round + 1) % 18, 92 + id / 18, 7).n(1, 1).n(300, 2).b);
            out.push_back(Bytes(8).n(id, 4).n(19, 4).n(20, 4).b);
        }
    for (mmo::u32 id = 1; id <= 100; ++id) {
        out.push_back(Bytes(9).n(id, 4).n(id % 100 + 1, 4).n(id % 7, 4).b);
        out.push_back(Bytes(20).n(10, 1).pos(92 + id % 18, 92 + id / 18, 7).b);
        out.push_back(Bytes(22).pos(100, 100, 7).pos(92 + id % 18, 92 + id / 18, 7).n(28, 1).b);
    }
    return out;
}

// A Client on an offscreen window without assets.
struct HeadlessClient {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Client> client;
    HeadlessClient() {
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_Init(SDL_INIT_VIDEO);
        SDL_CreateWindowAndRenderer("bench", 320, 200, 0, &window, &renderer);
        client = std::make_unique<Client>(renderer, "no-assets", true);
    }
    ~HeadlessClient() {
        client.reset();
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

void DispatchBurst(benchmark::State& state) {
    HeadlessClient headless;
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
    Client* client = headless.client.get();
    for (mmo::u32 id = 5; id <= 6; ++id) {
        client->creatures[id].id = id;
        client->creatures[id].position = {100, 100 + static_cast<mmo::i32>(id), 7};
    }
    const std::vector<std::vector<mmo::u8>> messages = {
        Bytes(8).n(5, 4).n(19, 4).n(20, 4).b,
        Bytes(18).n(5, 4).n(2, 1).b,
        Bytes(7).n(6, 4).pos(100, 106, 7).n(2, 1).n(300, 2).b,
        Bytes(9).n(5, 4).n(6, 4).n(7, 4).b,
        Bytes(20).n(10, 1).pos(100, 106, 7).b,
        Bytes(22).pos(100, 105, 7).pos(100, 106, 7).n(28, 1).b,
        Bytes(66).n(6, 4).b,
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
