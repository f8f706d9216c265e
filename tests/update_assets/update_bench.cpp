// Speed of the two file digests of the update check beside a plain memory copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "shared/files.hpp"
#include "shared/update.hpp"

namespace {

// 64 MiB, 67,108,864 bytes: the work of one iteration, which finish() multiplies by the iteration
// count.
constexpr std::size_t kSize = 64u << 20;

// Filled on the first call and shared after that. Each benchmark calls it before its loop, so the
// fill is outside the timed part.
const std::vector<mmo::u8>& buffer() {
    static const std::vector<mmo::u8> b = [] {
        std::vector<mmo::u8> v(kSize);
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<mmo::u8>(i * 2654435761u >> 13);
        return v;
    }();
    return b;
}

void finish(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSize));
}

void BM_MemoryCopy(benchmark::State& state) {
    const auto& src = buffer();
    std::vector<mmo::u8> dst(kSize);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kSize);
        // Makes the copied bytes count as used, or the compiler could drop a memcpy whose target
        // is never read.
        benchmark::ClobberMemory();
    }
    finish(state);
}

void BM_FileHash(benchmark::State& state) {
    const auto& src = buffer();
    // DoNotOptimize keeps the unused result, and so the hashing, alive.
    for (auto _ : state) benchmark::DoNotOptimize(mmo::update::fileHash(src.data(), src.size()));
    finish(state);
}

void BM_Blake2b256(benchmark::State& state) {
    const auto& src = buffer();
    for (auto _ : state) benchmark::DoNotOptimize(mmo::hash256(src.data(), src.size()));
    finish(state);
}

} // namespace

BENCHMARK(BM_MemoryCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileHash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blake2b256)->Unit(benchmark::kMillisecond);
