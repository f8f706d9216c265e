#pragma once
// The headless client in the world as Wren for the friends list, private
// messages and the social menu: laid out for an 800 x 600 window, a font whose
// every glyph advances 6 units, every text drawn and request sent recorded,
// and a sound output, so the sounds a press or a message plays are seen.
#include <string>
#include <utility>
#include <vector>

#include "tests/support/window_fixture.hpp"

struct SocialTest : WindowTest {
    static constexpr mmo::u64 kNow = 50000;

    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(client->sound.open()) << SDL_GetError();
    }

    void dispatch(const Body& body, mmo::u64 now = kNow) { client->dispatch(body.bytes, now); }

    // The sounds played since the last call, as (sound id, volume).
    std::vector<std::pair<int, float>> sounds() {
        std::vector<std::pair<int, float>> out;
        for (const Voice& v : client->sound.voices)
            for (int id = 0; id < kSoundCount; ++id)
                if (v.sound == &client->sound.bank[static_cast<std::size_t>(id)]) out.emplace_back(id, v.volume);
        client->sound.voices.clear();
        return out;
    }

    // The body of the last request sent; empty when none was.
    std::vector<mmo::u8> lastSent() const { return sent.empty() ? std::vector<mmo::u8>{} : sent.back(); }
};

// A request body as the client builds it: the kind, then the bytes.
inline std::vector<mmo::u8> listRequestBytes(mmo::RequestKind kind, mmo::u8 operation, const std::string& name) {
    std::vector<mmo::u8> b{mmo::kindByte(kind), operation, static_cast<mmo::u8>(name.size()),
                           static_cast<mmo::u8>(name.size() >> 8)};
    b.insert(b.end(), name.begin(), name.end());
    return b;
}
