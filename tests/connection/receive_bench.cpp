// Receive-and-dispatch throughput of small sealed frames (kind 8 health
// updates) through the client's whole receive path, beside the bare open.
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "client/core/client.hpp"
#include "tests/support/headless_client.hpp"

namespace {

// Sealed in advance so that the cost of sealing stays out of the measurement. With many blocks,
// the pause for starting over comes only once in 512 rounds.
constexpr int kBlocks = 512;

struct Bench : HeadlessClient {
    mmo::SecureChannel server;
    std::vector<std::vector<u8>> blocks; // each at most 8192 bytes of whole frames
    std::size_t framesPerBlock = 0;

    Bench() {
        client->requestTap = nullptr; // the client alone is measured
        // The server's send key is the client's receive key, and both counters start at 0, so the
        // blocks open only in the order they are built here.
        for (int i = 0; i < 32; ++i) server.sendKey[i] = client->channel.recvKey[i] = static_cast<u8>(i + 1);
        server.established = client->channel.established = true;
        for (int b = 0; b < kBlocks; ++b) {
            std::vector<u8> block;
            // The margin of 28 bytes is more than one of these frames needs, so a block never
            // outgrows the client's receive block. Health runs from 0 to 100.
            for (u32 id = 1; block.size() + 28 <= client->receiveBlock.size(); ++id) {
                mmo::Writer health(mmo::ServerKind::CreatureHealth);
                health.u32(id).u8(static_cast<u8>(id % 101));
                server.seal(health.body(), health.bodySize(), block);
            }
            blocks.push_back(std::move(block));
        }
        std::size_t n = 0;
        // Steps from length to length, adding the two length bytes that the length leaves out. One
        // block is enough, as all are filled alike with frames of one size.
        for (std::size_t at = 0; at < blocks[0].size(); ++n) at += 2 + (blocks[0][at] | blocks[0][at + 1] << 8);
        framesPerBlock = n;
    }
};

void BM_ReceiveAndDispatch(benchmark::State& state) {
    Bench b;
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == b.blocks.size()) {
            state.PauseTiming();
            b.client->channel.recvCounter = 0; // the blocks were sealed from counter 0
            next = 0;
            state.ResumeTiming();
        }
        const std::vector<u8>& block = b.blocks[next++];
        // This copy stands in for the socket read and is part of the measured time.
        std::copy(block.begin(), block.end(), b.client->receiveBlock.begin());
        if (!b.client->takeReceived(block.size())) state.SkipWithError("a frame did not open");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * b.framesPerBlock));
    state.SetLabel("items = frames of 23 bytes");
}
BENCHMARK(BM_ReceiveAndDispatch);

void BM_BareOpen(benchmark::State& state) {
    mmo::SecureChannel out, in;
    for (int i = 0; i < 32; ++i) out.sendKey[i] = in.recvKey[i] = static_cast<u8>(i + 1);
    mmo::Writer health(mmo::ServerKind::CreatureHealth);
    health.u32(7).u8(50);
    std::vector<u8> frame, plain;
    out.seal(health.body(), health.bodySize(), frame);
    for (auto _ : state) {
        // The same frame is opened again and again, so the counter has to go back to 0 each time
        // or the second open would fail.
        in.recvCounter = 0;
        // Opening takes the frame without its two length bytes.
        benchmark::DoNotOptimize(in.open(frame.data() + 2, frame.size() - 2, plain));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_BareOpen);

} // namespace
