// Speed of the path search and of loading map areas.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "world_support.hpp"

namespace {

HeadlessClient& sharedClient() {
    static HeadlessClient world;
    return world;
}

void openField(Client& c) {
    c.groundMap.clear();
    c.creatures.clear();
    for (i32 y = -60; y <= 60; ++y)
        for (i32 x = -60; x <= 60; ++x) c.groundMap[positionKey({x, y, 7})] = {1, 0};
}

// A window-wide maze: walls every 12 columns with their gaps alternating
// between the top and the bottom row, so the search winds through every
// corridor and reaches the 6000-tile cap before the goal in the far corner.
void maze(Client& c) {
    c.groundMap.clear();
    c.creatures.clear();
    for (i32 y = -40; y <= 40; ++y)
        for (i32 x = -40; x <= 40; ++x) {
            bool open = true;
            if ((x + 40) % 12 == 11) open = ((x + 40) / 12 % 2 == 0) ? y == 40 : y == -40;
            c.groundMap[positionKey({x, y, 7})] = {static_cast<u16>(open ? 1 : 9), 0};
        }
}

void searchFrom(benchmark::State& state, TilePos start, TilePos goal) {
    Client& c = *sharedClient();
    CreatureView& self = addCreature(c, 1, start, true);
    c.walkGoal = goal;
    size_t visited = 0;
    for (auto _ : state) {
        c.walkGoalActive = 1;
        c.pathSearch.hasLast = false; // keep the stuck test out of the way
        benchmark::DoNotOptimize(c.pathStep(self, 0));
        visited = c.pathSearch.visited;
    }
    state.counters["visited"] = static_cast<double>(visited);
}

void BM_PathStepOpenField(benchmark::State& state) {
    openField(*sharedClient());
    // The goal lies beyond the search window: the whole 81 x 81 window up to
    // the 6000-tile cap is searched.
    searchFrom(state, {0, 0, 7}, {55, 55, 7});
}
BENCHMARK(BM_PathStepOpenField);

void BM_PathStepMaze(benchmark::State& state) {
    maze(*sharedClient());
    searchFrom(state, {0, 0, 7}, {60, -40, 7}); // beyond the window: never found
}
BENCHMARK(BM_PathStepMaze);

void BM_LoadFullAreaEveryFloor(benchmark::State& state) {
    Client& c = *sharedClient();
    mmo::Writer w(mmo::ServerKind::MapArea);
    w.i32(1000).i32(1000).u8(7).u8(0).u8(16);
    for (int floor = 0; floor < 16; ++floor) {
        w.u8(1);
        for (int i = 0; i < 19 * 19; ++i) w.u16(static_cast<u16>(1 + (i + floor) % 20)).u16(static_cast<u16>(i % 7));
    }
    const Body body(w);
    for (auto _ : state) {
        mmo::Reader r = body.reader();
        c.onMapArea(r);
        benchmark::DoNotOptimize(c.groundMap.size());
    }
    state.counters["tiles"] = static_cast<double>(19 * 19 * 16);
}
BENCHMARK(BM_LoadFullAreaEveryFloor);

// A strip of 255 x 255 tiles on every floor, each floor only its has-data
// byte: a message of under 300 bytes that erases whole rectangles.
void BM_EraseEmptyFloors(benchmark::State& state) {
    Client& c = *sharedClient();
    mmo::Writer w(mmo::ServerKind::PartialMapArea);
    w.i32(5000).i32(5000).u8(7).u8(255).u8(255).u8(0x80).u8(255);
    for (int floor = 0; floor < 255; ++floor) w.u8(0);
    const Body body(w);
    for (auto _ : state) {
        mmo::Reader r = body.reader();
        c.onPartialMapArea(r);
        benchmark::DoNotOptimize(c.groundMap.size());
    }
    state.counters["known tiles"] = static_cast<double>(c.groundMap.size());
}
BENCHMARK(BM_EraseEmptyFloors);

// The timed minimap save at a million tiles known: what the frame spends on
// it (the copy handed to the writer), beside the whole save done in place,
// as the frame did before the writer thread.
void millionKnown(Client& c) {
    c.groundMap.clear();
    for (i32 y = 0; y < 1000; ++y)
        for (i32 x = 0; x < 1000; ++x) c.groundMap[positionKey({x, y, 7})] = {1, 0};
    static const std::string folder = [] {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("zarvo_minimap_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir.string() + "/";
    }();
    userFolder = folder;
}

void BM_MinimapSaveFrameSide(benchmark::State& state) {
    Client& c = *sharedClient();
    millionKnown(c);
    for (auto _ : state) {
        c.saveMinimapInBackground();
        state.PauseTiming();
        c.minimapWriting.wait();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MinimapSaveFrameSide)->Unit(benchmark::kMillisecond);

void BM_MinimapSaveInPlace(benchmark::State& state) {
    Client& c = *sharedClient();
    millionKnown(c);
    for (auto _ : state) c.saveMinimap();
    std::filesystem::remove_all(userFolder);
    userFolder.clear();
}
BENCHMARK(BM_MinimapSaveInPlace)->Unit(benchmark::kMillisecond);

} // namespace
