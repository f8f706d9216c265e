// Sealed frames against the bare AEAD call on the same buffers: the channel
// should cost no more than its two length bytes and the nonce.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <cstring>
#include <vector>

#include "shared/secure_channel.hpp"

using namespace mmo;

namespace {

// No handshake runs here. Both directions get the same key, so a channel can open the frames it
// sealed itself, which SealedFrame and BM_Open depend on.
void establish(SecureChannel& ch) {
    std::memset(ch.sendKey, 0x5a, 32);
    std::memset(ch.recvKey, 0x5a, 32);
    ch.established = true;
}

// Throughput counts body bytes alone: 10 iterations at 1024 report 10240 bytes, not the 18 extra
// bytes of a frame.
void counted(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Seal(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    SecureChannel ch;
    establish(ch);
    std::vector<u8> body(n, 0x42);
    std::vector<u8> out;
    // Two length bytes and a 16-byte tag come on top of the body; reserving them here keeps
    // allocation out of the timed loop.
    out.reserve(n + 18);
    for (auto _ : state) {
        // seal appends, so without this the buffer would grow with each round; clear keeps the
        // capacity.
        out.clear();
        ch.seal(body.data(), n, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    counted(state);
}

void BM_BareLock(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    u8 key[32];
    std::memset(key, 0x5a, 32);
    std::vector<u8> body(n, 0x42);
    // Sized rather than reserved, because the bare call writes through raw pointers. Cipher text
    // goes to offset 2 and the tag to 2 + n, as in a sealed frame.
    std::vector<u8> out(n + 18);
    u8 nonce[24] = {};
    for (auto _ : state) {
        crypto_aead_xchacha20poly1305_ietf_encrypt_detached(out.data() + 2, out.data() + 2 + n, nullptr,
                                                            body.data(), n, nullptr, 0, nullptr, nonce, key);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    counted(state);
}

// One sealed frame of n bytes and a warm buffer to open it into.
struct SealedFrame {
    explicit SealedFrame(std::size_t n) : body(n, 0x42), out(n) {
        establish(ch);
        ch.seal(body.data(), n, frame);
    }
    SecureChannel ch;
    std::vector<u8> body;
    std::vector<u8> frame;
    std::vector<u8> out;
};

void BM_Open(benchmark::State& state) {
    SealedFrame f(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // The same frame every time, so the counter goes back to its nonce.
        f.ch.recvCounter = 0;
        // open takes the frame without its two length bytes, that is n + 16 bytes.
        if (!f.ch.open(f.frame.data() + 2, f.frame.size() - 2, f.out)) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    counted(state);
}

void BM_BareUnlock(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    SealedFrame f(n);
    // The frame was the first one sealed, at counter 0, so a zero nonce must unlock it.
    u8 nonce[24] = {};
    for (auto _ : state) {
        if (crypto_aead_xchacha20poly1305_ietf_decrypt_detached(f.out.data(), nullptr, f.frame.data() + 2, n,
                                                                f.frame.data() + 2 + n, nullptr, 0, nonce,
                                                                f.ch.recvKey) != 0)
            state.SkipWithError("unlock failed");
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    counted(state);
}

} // namespace

// The sizes are the same for the four benchmarks, so sealed and bare rows compare directly.
BENCHMARK(BM_Seal)->Arg(64)->Arg(1024)->Arg(60 * 1024);
BENCHMARK(BM_BareLock)->Arg(64)->Arg(1024)->Arg(60 * 1024);
BENCHMARK(BM_Open)->Arg(64)->Arg(1024)->Arg(60 * 1024);
BENCHMARK(BM_BareUnlock)->Arg(64)->Arg(1024)->Arg(60 * 1024);
