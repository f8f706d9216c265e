// A busy frame drawn with the stand-in art generator's sheets: eight floors
// of 19 x 19 tiles, a hundred Wardens in outfits (some riding), effects,
// missiles, splats and floating texts, the light map at night, the HUD and
// the chat.
//
// The frame is measured twice. "recorded": the client's draw calls are
// counted and dropped before they reach SDL, so the time is the client's own
// work: the update, the walks over the map, the caches, sorting and
// deciding every call. "software": the same calls go to SDL's software
// renderer and the frame is presented, so the time is the whole frame; the
// difference is SDL queueing and rasterising the calls.
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "client/session/items.hpp"
#include "client/session/tile_kinds.hpp"
#include "client/world_view/tile_sets.hpp"
#include "shared/message_kinds.hpp"
#include "tools/art_gen/generate.hpp"

namespace {

bool recording = false;
mmo::u64 recordedCalls = 0;

bool record() {
    ++recordedCalls;
    return true;
}

} // namespace

// The benchmark is linked with --wrap for these, so the client's calls land
// here and reach SDL only while nothing is being recorded.
extern "C" {
bool __real_SDL_RenderTexture(SDL_Renderer*, SDL_Texture*, const SDL_FRect*, const SDL_FRect*);
bool __real_SDL_RenderTextureRotated(SDL_Renderer*, SDL_Texture*, const SDL_FRect*, const SDL_FRect*, double,
                                     const SDL_FPoint*, SDL_FlipMode);
bool __real_SDL_RenderTextureTiled(SDL_Renderer*, SDL_Texture*, const SDL_FRect*, float, const SDL_FRect*);
bool __real_SDL_RenderTexture9Grid(SDL_Renderer*, SDL_Texture*, const SDL_FRect*, float, float, float, float, float,
                                   const SDL_FRect*);
bool __real_SDL_RenderGeometry(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int);
bool __real_SDL_RenderFillRect(SDL_Renderer*, const SDL_FRect*);
bool __real_SDL_RenderClear(SDL_Renderer*);

bool __wrap_SDL_RenderTexture(SDL_Renderer* r, SDL_Texture* t, const SDL_FRect* s, const SDL_FRect* d) {
    return recording ? record() : __real_SDL_RenderTexture(r, t, s, d);
}
bool __wrap_SDL_RenderTextureRotated(SDL_Renderer* r, SDL_Texture* t, const SDL_FRect* s, const SDL_FRect* d,
                                     double angle, const SDL_FPoint* c, SDL_FlipMode flip) {
    return recording ? record() : __real_SDL_RenderTextureRotated(r, t, s, d, angle, c, flip);
}
bool __wrap_SDL_RenderTextureTiled(SDL_Renderer* r, SDL_Texture* t, const SDL_FRect* s, float scale,
                                   const SDL_FRect* d) {
    return recording ? record() : __real_SDL_RenderTextureTiled(r, t, s, scale, d);
}
bool __wrap_SDL_RenderTexture9Grid(SDL_Renderer* r, SDL_Texture* t, const SDL_FRect* s, float lw, float rw, float th,
                                   float bh, float scale, const SDL_FRect* d) {
    return recording ? record() : __real_SDL_RenderTexture9Grid(r, t, s, lw, rw, th, bh, scale, d);
}
bool __wrap_SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv, const int* i, int ni) {
    return recording ? record() : __real_SDL_RenderGeometry(r, t, v, nv, i, ni);
}
bool __wrap_SDL_RenderFillRect(SDL_Renderer* r, const SDL_FRect* rect) {
    return recording ? record() : __real_SDL_RenderFillRect(r, rect);
}
bool __wrap_SDL_RenderClear(SDL_Renderer* r) { return recording ? record() : __real_SDL_RenderClear(r); }
}

namespace {

using mmo::i32;
using mmo::u16;
using mmo::u32;
using mmo::u64;
using mmo::u8;
using namespace ground_kinds;
using namespace object_kinds;

struct Removal {
    std::filesystem::path dir;
    ~Removal() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The generated art, made once for all the benchmarks of the run and removed
// when the run ends.
const std::filesystem::path& artFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("zarvo_frame_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        artgen::Options options;
        options.outDir = dir.string();
        artgen::Output out(options);
        if (!artgen::generate(out)) std::fprintf(stderr, "the art generator failed\n");
        return dir;
    }();
    static const Removal removal{folder};
    return folder;
}

constexpr i32 kCentre = 1000; // the player's tile, x and y
constexpr u64 kStart = 100000;

struct Scene {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Client> client;
    std::vector<VisualEffect> effects;
    std::vector<Missile> missiles;
    std::vector<FloatingText> texts;
    std::vector<Splat> splats;
    std::array<bool, SDL_SCANCODE_COUNT> keys{};

    Scene() {
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // The window's own surface in memory too, not through a GL driver.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Init(SDL_INIT_VIDEO);
        SDL_CreateWindowAndRenderer("bench", 1280, 800, 0, &window, &renderer);
        client = std::make_unique<Client>(renderer, (artFolder() / "assets").string(), true);
        build();
    }
    ~Scene() {
        client.reset();
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }

    void tile(i32 x, i32 y, int z, u16 ground, u16 object = 0) {
        client->groundMap[positionKey({x, y, static_cast<u8>(z)})] = Tile{ground, object};
    }

    // Object kinds the generated art draws, by class.
    std::vector<u16> kinds(bool tall) const {
        std::vector<u16> out;
        for (const auto& [kind, art] : client->objectArt) {
            if (kind == StoneWall || kind == ClosedDoor || kind == OpenDoor || kind == TimberWall || kind == RockWall ||
                (kind >= RockySlopeUp && kind <= RoughStepsDown) || kind == StairsUp || kind == LadderUp ||
                kind == TrapdoorDown)
                continue;
            if (tall ? (art.srcH > 70 && art.srcW >= 56) : isFlatObject(kind)) out.push_back(kind);
        }
        return out;
    }

    void build() {
        Client& c = *client;
        const std::vector<u16> trees = kinds(true), flats = kinds(false);
        // Floor 0 round the player: grass with paths, sand, water, rock and
        // molten rock for the borders and cliffs, trees, lamps, a house.
        for (i32 dy = -9; dy <= 9; ++dy)
            for (i32 dx = -9; dx <= 9; ++dx) {
                const i32 x = kCentre + dx, y = kCentre + dy;
                const u32 h = static_cast<u32>(x) * 73856093u ^ static_cast<u32>(y) * 19349663u;
                u16 ground = Grass;
                if (dy == 2 || dx == -3) ground = DirtPath;
                else if (dx >= 6 && dy <= -5) ground = Water;
                else if (dx <= -6 && dy >= 5) ground = (h >> 3) % 3 == 0 ? MountainRock : SolidEarth;
                else if (dx >= 6 && dy >= 6) ground = MoltenRock;
                else if ((h >> 5) % 9 == 0) ground = Sand;
                u16 object = 0;
                if (ground == Grass && (h >> 9) % 7 == 0 && !trees.empty()) object = trees[(h >> 12) % trees.size()];
                else if (ground == Grass && (h >> 9) % 11 == 1 && !flats.empty())
                    object = flats[(h >> 12) % flats.size()];
                else if (ground == DirtPath && (h >> 9) % 13 == 0) object = LampPost;
                if (std::abs(dx) <= 1 && std::abs(dy) <= 1) object = 0; // room round the player
                tile(x, y, 0, ground, object);
            }
        // A house north-west of the player: walls, a door, a slate roof above.
        for (i32 x = kCentre - 8; x <= kCentre - 4; ++x)
            for (i32 y = kCentre - 8; y <= kCentre - 5; ++y) {
                const bool edge = x == kCentre - 8 || x == kCentre - 4 || y == kCentre - 8 || y == kCentre - 5;
                tile(x, y, 0, WoodenFloor, edge ? (x == kCentre - 6 && y == kCentre - 5 ? ClosedDoor : StoneWall) : 0);
                tile(x + 1, y + 1, 1, SlateRoof);
            }
        // Upper floors: the 19 x 19 of each floor that a map area brings,
        // open over the player's column so that every floor up to the top is
        // drawn: wooden and stone floors, with the roofs of a row of houses
        // on the first two.
        for (int z = 1; z <= 7; ++z)
            for (i32 dy = -9; dy <= 9; ++dy)
                for (i32 dx = -9; dx <= 9; ++dx) {
                    const i32 x = kCentre + dx, y = kCentre + dy;
                    if (x >= kCentre - 1 && x <= kCentre + z + 1 && y >= kCentre - 1 && y <= kCentre + z + 1) continue;
                    if (c.groundMap.count(positionKey({x, y, static_cast<u8>(z)}))) continue;
                    const bool roof = z <= 2 && (dx + 20) % 6 < 4 && (dy + 20) % 7 < 3;
                    tile(x, y, z, roof ? static_cast<u16>(SlateRoof + (dx + 20) / 6 % 3)
                                       : static_cast<u16>((dx + dy) % 5 == 0 ? StoneFloor : WoodenFloor));
                }

        // Things on tiles: items, and corpses drawn in the depth list.
        u16 corpse = 0;
        for (u16 id = 1; id <= kItemCount && corpse == 0; ++id)
            if (isLargeItem(id)) corpse = id;
        for (int i = 0; i < 30; ++i) {
            const TilePos p{kCentre - 7 + i % 15, kCentre - 6 + (i / 15) * 9, 0};
            c.thingsOnTiles[positionKey(p)] = {ItemSlot{static_cast<u16>(30 + i * 7), 1}};
        }
        if (corpse != 0)
            for (int i = 0; i < 6; ++i)
                c.thingsOnTiles[positionKey({kCentre + 2 + i, kCentre + 4, 0})] = {ItemSlot{corpse, 1}};

        // A hundred Wardens in the six outfits, a quarter riding, most walking.
        static constexpr u16 kLooks[6] = {1, 82, 83, 84, 85, 86};
        for (u32 id = 1; id <= 100; ++id) {
            CreatureView& v = c.creatures[id];
            v.id = id;
            v.player = 1;
            v.look = kLooks[id % 6];
            for (int k = 0; k < 4; ++k) v.colours[k] = static_cast<u8>(1 + (id * 7 + k * 31) % 133);
            v.weapon = static_cast<u8>(id % 10);
            v.mount = id % 4 == 0 ? static_cast<u8>(1 + id / 4 % 4) : 0;
            v.addons = static_cast<u8>(id % 4);
            v.heldItem = static_cast<u16>(id % 3 == 0 ? 62 : 0);
            v.name = "Warden " + std::to_string(id);
            v.guildName = id % 5 == 0 ? "Lanterns" : "";
            v.title = static_cast<u8>(id % 5);
            const i32 x = id == 1 ? kCentre : kCentre - 9 + static_cast<i32>(id * 7 % 19);
            const i32 y = id == 1 ? kCentre : kCentre - 7 + static_cast<i32>(id * 11 % 15);
            v.position = v.previousPosition = {x, y, 0};
            v.facing = static_cast<u8>(id % 4);
            v.health = static_cast<i32>(20 + id % 80);
            v.maxHealth = 100;
            v.light = id % 10 == 0 ? 3 : 0;
        }
        c.ownId = 1;
        c.accountStage = InWorld;
        c.showNames = 1;
        c.stats.maxMana = 80;
        c.stats.mana = 50;
        c.attackTarget = 7;
        c.clock.minute = 60; // an hour after midnight
        c.clock.received = kStart;
        for (u32 id = 2; id <= 12; ++id) c.speechBubbles[id] = {"Warden says:", "Well met, friend of the lamps.", 0};
        for (int i = 0; i < 40; ++i)
            c.addChatLine(i % 3, "Warden " + std::to_string(i) + ": the road east is clear tonight", 0xffd0d0d0);
        // The lines carry the wall clock's time; a fixed one keeps the picture the same in every run.
        for (auto& log : c.chatLog)
            for (auto& line : log) line.time = "12:00";

        for (int i = 0; i < 40; ++i) {
            VisualEffect e;
            e.kind = static_cast<u8>(1 + i % 24);
            e.x = kCentre - 8 + i % 17;
            e.y = kCentre - 6 + i / 17 * 5;
            effects.push_back(e);
            Missile m;
            m.fromX = kCentre - 6 + i % 12;
            m.fromY = kCentre - 5 + i / 12 * 3;
            m.toX = m.fromX + 3;
            m.toY = m.fromY + 2;
            m.kind = static_cast<u8>(i % 2 == 0 ? 1 + i % 4 : 16 + i % 20);
            m.duration = 400;
            missiles.push_back(m);
            FloatingText t;
            t.text = std::to_string(10 + i * 3);
            t.x = static_cast<float>(kCentre - 8 + i % 17);
            t.y = static_cast<float>(kCentre - 6 + i / 17 * 4);
            t.colour = 0xff3030ff;
            texts.push_back(t);
            Splat s;
            s.x = kCentre - 8 + i % 17;
            s.y = kCentre - 6 + i / 17 * 4;
            s.colour = 0xff1010a0;
            s.sprite = static_cast<u8>(i % 4);
            splats.push_back(s);
        }
    }

    // Before each frame the short-lived records are put back young and the
    // walkers are set mid-step, so every frame draws the same busy scene.
    void refresh(u64 now) {
        Client& c = *client;
        c.effects = effects;
        for (std::size_t i = 0; i < c.effects.size(); ++i) c.effects[i].start = now - i * 7 % 300;
        c.missiles = missiles;
        for (std::size_t i = 0; i < c.missiles.size(); ++i) c.missiles[i].start = now - i * 9 % 350;
        c.floatingTexts = texts;
        for (std::size_t i = 0; i < c.floatingTexts.size(); ++i) c.floatingTexts[i].start = now - i * 13 % 800;
        c.splats.assign(splats.begin(), splats.end());
        for (Splat& s : c.splats) s.time = now - 1000;
        for (auto& entry : c.speechBubbles) entry.second.until = now + 5000;
        for (auto& [id, v] : c.creatures) {
            if (id % 3 == 0) continue; // these stand
            v.stepDuration = 400;
            v.stepStart = now - id * 37 % 400;
            v.drawnStartX = static_cast<float>(v.position.x - (v.facing == 1) + (v.facing == 3));
            v.drawnStartY = static_cast<float>(v.position.y - (v.facing == 2) + (v.facing == 0));
        }
    }

    // present: the whole frame; the client's own work ends with its draw.
    void frame(u64 now, bool present) {
        client->update(now, keys.data());
        client->draw(now);
        if (present) SDL_RenderPresent(renderer);
    }
};

// What a step brings: the server sends the new row of the map area on every
// floor (a partial map area), here the southmost row, its ground turned to
// a path and back on alternate frames so that every one is a change.
void stepRow(Client& c, u64 now, bool turned) {
    std::vector<u8> body = {mmo::kindByte(mmo::ServerKind::PartialMapArea)};
    auto le = [&](u64 v, int n) {
        for (int i = 0; i < n; ++i) body.push_back(static_cast<u8>(v >> (8 * i)));
    };
    const i32 y = kCentre + 9;
    le(static_cast<u32>(kCentre - 9), 4);
    le(static_cast<u32>(y), 4);
    le(0, 1);  // floor of the things that go with it
    le(19, 1); // columns
    le(1, 1);  // rows
    le(0, 1);  // from floor 0
    le(8, 1);  // eight floors
    static std::vector<Tile> original;
    if (original.empty())
        for (int z = 0; z < 8; ++z)
            for (i32 x = kCentre - 9; x <= kCentre + 9; ++x) {
                const auto it = c.groundMap.find(positionKey({x, y, static_cast<u8>(z)}));
                original.push_back(it == c.groundMap.end() ? Tile{} : it->second);
            }
    for (int z = 0; z < 8; ++z) {
        le(1, 1);
        for (int i = 0; i < 19; ++i) {
            const Tile t = original[static_cast<std::size_t>(z * 19 + i)];
            le(turned && t.ground != 0 ? u16{DirtPath} : t.ground, 2);
            le(t.object, 2);
        }
    }
    c.dispatch(body, now);
}

// One timed frame, kept out of line so that a profiler can collect just it
// (valgrind --tool=callgrind --toggle-collect=*timedFrame*).
[[gnu::noinline]] void timedFrame(Scene& scene, u64 now, bool record, bool step, bool turned) {
    if (step) stepRow(*scene.client, now, turned);
    recording = record;
    recordedCalls = 0;
    scene.frame(now, !record);
    recording = false;
}

// With ZARVO_FRAME_DUMP set to a file name, the busy frame at a fixed time
// is drawn through the software renderer and its pixels written there, so a
// change to the drawing can be compared with the picture before it.
void dumpFrame(Scene& scene, const char* path) {
    for (int i = 0; i < 3; ++i) {
        scene.refresh(kStart);
        scene.frame(kStart, false);
    }
    SDL_Surface* shot = SDL_RenderReadPixels(scene.renderer, nullptr);
    if (!shot) return;
    SDL_Surface* rgba = SDL_ConvertSurface(shot, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(shot);
    if (!rgba) return;
    if (std::FILE* f = std::fopen(path, "wb")) {
        for (int y = 0; y < rgba->h; ++y)
            std::fwrite(static_cast<const u8*>(rgba->pixels) + y * rgba->pitch, 4, static_cast<size_t>(rgba->w), f);
        std::fclose(f);
    }
    SDL_DestroySurface(rgba);
}

// Loading the art takes seconds: one scene for all the benchmarks.
Scene& sharedScene() {
    static Scene scene;
    static const bool dumped = [] {
        if (const char* path = std::getenv("ZARVO_FRAME_DUMP")) dumpFrame(scene, path);
        return true;
    }();
    (void)dumped;
    return scene;
}

void runFrames(benchmark::State& state, bool record, bool mapChanges) {
    Scene& scene = sharedScene();
    static u64 now = kStart;
    // A few frames first, so the caches hold what the scene draws.
    for (int i = 0; i < 5; ++i) {
        scene.refresh(now);
        scene.frame(now, true);
        now += 16;
    }
    u64 calls = 0;
    bool on = false;
    for (auto _ : state) {
        state.PauseTiming();
        scene.refresh(now);
        state.ResumeTiming();
        on = !on;
        timedFrame(scene, now, record, mapChanges, on);
        calls += recordedCalls;
        now += 16;
    }
    state.counters["creatures"] = static_cast<double>(scene.client->creatures.size());
    if (record)
        state.counters["draw_calls"] =
            benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}

// The anchor the frame is held against, in the same run: a whole 1280 x 800
// screen of text drawn through the client's own text call, recorded like
// the frame, i.e. what an immediate-mode toolkit's busiest screen costs.
void BM_TextScreenRecorded(benchmark::State& state) {
    Scene& scene = sharedScene();
    const std::string line = "The road east is clear tonight, friend of the lamps: 0123456789 ABCDEFGHIJ";
    u64 calls = 0;
    for (auto _ : state) {
        recording = true;
        recordedCalls = 0;
        for (float y = 0; y < 800; y += 14)
            for (float x = 0; x < 1280; x += 640) scene.client->drawText(line, x, y, 0xffd0d0d0, 1.0f);
        recording = false;
        calls += recordedCalls;
    }
    state.counters["draw_calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}

// The quiet frame: the same world and HUD with nobody walking and no
// effects, missiles, texts or bubbles: what standing in the world costs.
void BM_QuietFrameRecorded(benchmark::State& state) {
    Scene& scene = sharedScene();
    static u64 now = kStart;
    u64 calls = 0;
    auto quiet = [&] {
        Client& c = *scene.client;
        c.effects.clear();
        c.missiles.clear();
        c.floatingTexts.clear();
        c.splats.clear();
        for (auto& entry : c.speechBubbles) entry.second.until = 0;
        for (auto& [id, v] : c.creatures) {
            v.stepDuration = 0;
            v.drawnStartX = static_cast<float>(v.position.x);
            v.drawnStartY = static_cast<float>(v.position.y);
        }
    };
    for (int i = 0; i < 5; ++i, now += 16) {
        quiet();
        scene.frame(now, true);
    }
    for (auto _ : state) {
        state.PauseTiming();
        quiet();
        state.ResumeTiming();
        timedFrame(scene, now, true, false, false);
        calls += recordedCalls;
        now += 16;
    }
    state.counters["draw_calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}

// A million tiles known besides the scene (as a long life's minimap file
// brings), far from the player: the frames must not slow with them. These
// run last, so the other figures are of the scene alone.
void knowAMillionTiles() {
    static const bool known = [] {
        Client& c = *sharedScene().client;
        for (i32 y = 0; y < 1000; ++y)
            for (i32 x = 0; x < 1000; ++x) c.groundMap[positionKey({20000 + x, 20000 + y, 7})] = Tile{Grass, 0};
        return true;
    }();
    (void)known;
}

void BM_BusyFrameRecorded(benchmark::State& state) { runFrames(state, true, false); }
void BM_BusyFrameSoftware(benchmark::State& state) { runFrames(state, false, false); }
void BM_BusyFrameWithAStepRecorded(benchmark::State& state) { runFrames(state, true, true); }
void BM_BusyFrameWithAStepSoftware(benchmark::State& state) { runFrames(state, false, true); }

} // namespace

BENCHMARK(BM_TextScreenRecorded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuietFrameRecorded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFrameRecorded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFrameSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFrameWithAStepRecorded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFrameWithAStepSoftware)->Unit(benchmark::kMillisecond);

namespace {
void BM_BusyFrameMillionKnownRecorded(benchmark::State& state) {
    knowAMillionTiles();
    runFrames(state, true, false);
}
void BM_QuietFrameMillionKnownRecorded(benchmark::State& state) {
    knowAMillionTiles();
    BM_QuietFrameRecorded(state);
}
} // namespace
BENCHMARK(BM_BusyFrameMillionKnownRecorded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuietFrameMillionKnownRecorded)->Unit(benchmark::kMillisecond);
