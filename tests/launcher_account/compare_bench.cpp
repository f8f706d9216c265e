// The comparison of a 2,000-file installation with the server's list, run the
// way the launcher runs it: started by the seal, off the main thread, while
// the frame loop goes on ticking; with the files in the page cache and without.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "launcher/launcher.hpp"
#include "shared/crypto.hpp"
#include "shared/files.hpp"

namespace fs = std::filesystem;
using mmo::u8;

namespace {

constexpr int kFiles = 2000;

struct Installation {
    fs::path root;
    fs::path before;
    std::vector<mmo::update::RemoteFile> list;
    std::vector<u8> sealBody; // kind 77 without the kind byte
    std::string keyHex;

    Installation() {
        before = fs::current_path();
        root = fs::temp_directory_path() / ("zarvo_compare_bench_" + std::to_string(getpid()));
        fs::remove_all(root);
        std::vector<std::string> paths;
        std::vector<mmo::u32> sizes;
        std::vector<std::array<u8, 32>> digests;
        for (int i = 0; i < kFiles; ++i) {
            // Art-sized files of 2 to 34 KiB in 40 folders.
            const std::string path = "assets/set" + std::to_string(i % 40) + "/file" + std::to_string(i) + ".png";
            std::vector<u8> bytes(2048 + (i * 7919) % 32768);
            for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<u8>(b * 31 + i);
            fs::create_directories((root / path).parent_path());
            std::ofstream(root / path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            mmo::update::RemoteFile f;
            f.path = path;
            f.size = static_cast<mmo::u32>(bytes.size());
            f.hash = mmo::update::fileHash(bytes.data(), bytes.size());
            f.index = static_cast<mmo::u16>(i);
            list.push_back(f);
            paths.push_back(path);
            sizes.push_back(f.size);
            digests.push_back(mmo::hash256(bytes.data(), bytes.size()));
        }
        u8 seed[32], key[32], signature[64];
        std::memset(seed, 9, sizeof seed);
        mmo::crypto::eddsaKeyPair(key, seed);
        keyHex = mmo::toHex(key, sizeof key);
        const auto digest = mmo::update::listDigest(paths, sizes, digests);
        mmo::crypto::eddsaSign(signature, seed, digest.data(), digest.size());
        mmo::Writer w(mmo::ServerKind::UpdateSeal);
        w.u16(static_cast<mmo::u16>(digests.size()));
        for (const auto& d : digests) w.bytes(d.data(), d.size());
        w.bytes(signature, sizeof signature);
        sealBody.assign(w.body() + 1, w.body() + w.bodySize());
        fs::current_path(root);
    }
    ~Installation() {
        fs::current_path(before);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Drops the files' pages from the cache, so the next read comes from the disk.
    void evict() const {
        for (const auto& f : list) {
            const int fd = ::open(f.path.c_str(), O_RDONLY);
            if (fd < 0) continue;
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
};

Installation& installation() {
    static Installation once;
    return once;
}

struct Frames {
    mmo::u64 count = 0;
    double longestUs = 0; // the longest single tick: the main thread never waits on the files
};

// One comparison from the seal to its result, with the frames ticked meanwhile.
Frames compareOnce(Launcher& l, const Installation& in) {
    l.remoteFiles = in.list;
    l.listReceived = true;
    l.sealReceived = false;
    l.updateState = UpdateState::Comparing;
    mmo::Reader seal(in.sealBody);
    l.patchFrame(77, seal);
    Frames frames;
    // The link is not open, so the taken result sends the update offline.
    while (l.updateState == UpdateState::Comparing) {
        const auto before = std::chrono::steady_clock::now();
        l.tick(1000 + frames.count);
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - before;
        frames.longestUs = std::max(frames.longestUs, took.count());
        ++frames.count;
    }
    return frames;
}

void run(benchmark::State& state, bool cold) {
    Installation& in = installation();
    Launcher l(nullptr, nullptr, 0, nullptr);
    l.serverKeyHex = in.keyHex;
    l.installed = true;
    l.nextStatusAt = UINT64_MAX;
    mmo::u64 frames = 0;
    double longestUs = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            in.evict();
            state.ResumeTiming();
        }
        const Frames f = compareOnce(l, in);
        frames += f.count;
        longestUs = std::max(longestUs, f.longestUs);
        if (l.filesTotal != 0) state.SkipWithError("the installation should be current");
    }
    state.counters["files"] = kFiles;
    state.counters["ticks_meanwhile"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["longest_tick_us"] = longestUs;
}

void BM_CompareWarm(benchmark::State& state) { run(state, false); }
void BM_CompareCold(benchmark::State& state) { run(state, true); }

} // namespace

BENCHMARK(BM_CompareWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CompareCold)->Unit(benchmark::kMillisecond)->UseRealTime();
