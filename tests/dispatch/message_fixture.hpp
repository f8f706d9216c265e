#pragma once
// A headless Client fed hand-written server message bodies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/core/client.hpp"
#include "support.hpp"

using mmo::ServerKind;

// A message body: the kind byte, then little-endian fields.
struct Body {
    std::vector<mmo::u8> bytes;
    explicit Body(mmo::u8 kind) : bytes{kind} {}
    explicit Body(ServerKind kind) : bytes{mmo::kindByte(kind)} {}
    Body& u8(mmo::u64 v) { return raw(v, 1); }
    Body& i8(mmo::i64 v) { return raw(static_cast<mmo::u64>(v), 1); }
    Body& u16(mmo::u64 v) { return raw(v, 2); }
    Body& u32(mmo::u64 v) { return raw(v, 4); }
    Body& i32(mmo::i64 v) { return raw(static_cast<mmo::u64>(v), 4); }
    Body& u64(mmo::u64 v) { return raw(v, 8); }
    Body& str(const std::string& s) {
        u16(s.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Body& pos(mmo::i32 x, mmo::i32 y, mmo::u8 z) { return i32(x).i32(y).u8(z); }
    // The body without its last n bytes.
    Body cut(std::size_t n) const {
        Body b = *this;
        b.bytes.resize(bytes.size() - n);
        return b;
    }
    Body& raw(mmo::u64 v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<mmo::u8>(v >> (8 * i)));
        return *this;
    }
};

struct MessageTest : testing::Test {
    Headless sdl;
    ScratchDir dir;
    std::unique_ptr<Client> client;
    std::vector<std::vector<mmo::u8>> sent; // request bodies, kind first
    static constexpr mmo::u64 kNow = 100000;

    void SetUp() override {
        testing::internal::CaptureStderr();
        client = std::make_unique<Client>(sdl.renderer, (dir.path / "assets").string(), true);
        testing::internal::GetCapturedStderr();
        client->requestTap = [this](const mmo::Writer& w) { sent.emplace_back(w.body(), w.body() + w.bodySize()); };
    }

    void dispatch(const Body& body, mmo::u64 now = kNow) { client->dispatch(body.bytes, now); }

    CreatureView& place(mmo::u32 id, mmo::i32 x, mmo::i32 y, mmo::u8 z, bool npc = false, bool player = false) {
        CreatureView& c = client->creatures[id];
        c.id = id;
        c.position = c.previousPosition = {x, y, z};
        c.npc = npc;
        c.player = player;
        return c;
    }
};
