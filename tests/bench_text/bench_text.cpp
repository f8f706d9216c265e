// What fitting and wrapping cost as the text grows, and what a frame costs
// with the longest names a server can send shown in the trade window, the
// guild invitation card and a chat tab. A frame is timed from the start of the
// client's draw to its end: the renderer's own rasterising, done when the frame
// is presented, is left out of the time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client/core/client.hpp"
#include "tests/support/headless_client.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tools/art_gen/generate.hpp"

namespace {

// Words of five letters and a space, as a name or a line a server could send.
std::string textOf(std::size_t n) {
    std::string text;
    text.reserve(n);
    for (std::size_t i = 0; i < n; ++i) text += i % 6 == 5 ? ' ' : static_cast<char>('a' + i % 26);
    return text;
}

// A client on the generated art (its real font), in the world as Wren.
struct World {
    ScratchDir art{"bench_art"};
    std::unique_ptr<HeadlessClient> game;
    World() {
        artgen::Options options;
        options.outDir = art.path.string();
        artgen::Output out(options);
        artgen::generate(out);
        game = std::make_unique<HeadlessClient>(art.file("assets"));
        Client& c = **game;
        c.accountStage = InWorld;
        c.ownId = 1;
        CreatureView& self = c.creatures[1];
        self.id = 1;
        self.player = 1;
        self.name = "Wren";
        self.position = self.previousPosition = {100, 100, 7};
    }
};

World& world() {
    static World w;
    return w;
}

void BM_FitTextThatFits(benchmark::State& state) {
    Client& c = **world().game;
    const std::string text = textOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(c.fitText(text, 1e9f, 1));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_FitTextCutToABox(benchmark::State& state) {
    Client& c = **world().game;
    const std::string text = textOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(c.fitText(text, 276, 1));
}

void BM_WrapText(benchmark::State& state) {
    Client& c = **world().game;
    const std::string text = textOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(c.wrapText(text, 300, 1));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_FitTextThatFits)->Arg(100)->Arg(1 << 10)->Arg(16 << 10)->Arg(64 << 10);
BENCHMARK(BM_FitTextCutToABox)->Arg(100)->Arg(1 << 10)->Arg(16 << 10)->Arg(64 << 10);
BENCHMARK(BM_WrapText)->Arg(100)->Arg(1 << 10)->Arg(16 << 10)->Arg(64 << 10);

enum Shown { Nothing, TradeWindow, TradePrompt, GuildCard, ChatTab };

void BM_Frame(benchmark::State& state) {
    HeadlessClient& game = *world().game;
    Client& c = *game;
    const std::string name = textOf(64 << 10);
    c.trade = {};
    c.guild.invitations.clear();
    c.chatLog[0].clear();
    switch (state.range(0)) {
    case TradeWindow:
    case TradePrompt:
        c.trade.state = state.range(0) == TradeWindow ? 3 : 1;
        c.trade.partnerId = 2;
        c.trade.partnerName = name;
        break;
    case GuildCard: c.guild.invitations = {name}; break;
    case ChatTab:
        c.chatTab = 0;
        for (int i = 0; i < 200; ++i) c.addChatLine(0, name, 0xffffffff);
        break;
    default: break;
    }
    mmo::u64 now = 100000;
    c.draw(now); // the first frame wraps what arrived
    SDL_RenderPresent(game.sdl.renderer);
    for (auto _ : state) {
        c.draw(++now);
        state.PauseTiming();
        SDL_RenderPresent(game.sdl.renderer);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_Frame)
    ->ArgName("shown")
    ->Arg(Nothing)
    ->Arg(TradeWindow)
    ->Arg(TradePrompt)
    ->Arg(GuildCard)
    ->Arg(ChatTab)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

} // namespace
