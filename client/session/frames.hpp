#pragma once
// Cutting received bytes into frames: [u16 length][body], sealed once the
// channel is established. Kept apart from the socket so it can be fed by hand.
#include <cstddef>
#include <vector>

#include "shared/secure_channel.hpp"
#include "shared/types.hpp"

// The shortest sealed frame: the tag alone.
inline constexpr std::size_t kSealTag = 16;

// Hands every whole frame at the front of buffer to deliver(const u8* body,
// std::size_t n), in order, opening sealed ones into plain, then moves the
// incomplete rest to the front. False when a sealed frame is too short or does
// not open: the link is broken, the frames before it were delivered, and the
// buffer is left as it was so nothing more is read from it.
template <class Deliver>
bool takeFrames(std::vector<mmo::u8>& buffer, mmo::SecureChannel& channel, std::vector<mmo::u8>& plain,
                Deliver&& deliver) {
    std::size_t off = 0;
    while (buffer.size() - off >= 2) {
        const std::size_t L = buffer[off] | static_cast<std::size_t>(buffer[off + 1]) << 8;
        if (buffer.size() - off - 2 < L) break;
        const mmo::u8* frame = buffer.data() + off + 2;
        if (channel.established) {
            if (L < kSealTag || !channel.open(frame, L, plain)) return false;
            deliver(static_cast<const mmo::u8*>(plain.data()), plain.size());
        } else {
            deliver(frame, L);
        }
        off += L + 2;
    }
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(off));
    return true;
}
