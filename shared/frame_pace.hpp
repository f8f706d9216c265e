#pragma once
// Paces a frame loop whose present does not wait for the display: each pass
// sleeps to its frame time, one display refresh after the last, instead of
// running flat out. Times are microseconds so 60 Hz does not drift to 62.5.
#include "shared/types.hpp"

namespace mmo {

struct FramePace {
    u64 periodUs = 0; // 0: the present waits for the display itself, or nothing paces (tests)
    u64 nextAtUs = 0;

    // The sleep before the pass that may begin at `nowUs`. A loop that fell a frame
    // or more behind starts counting afresh rather than rushing to catch up.
    u64 sleepBefore(u64 nowUs) {
        if (periodUs == 0) return 0;
        if (nextAtUs <= nowUs || nextAtUs - nowUs > periodUs) {
            nextAtUs = nowUs + periodUs;
            return 0;
        }
        const u64 wait = nextAtUs - nowUs;
        nextAtUs += periodUs;
        return wait;
    }
};

// One refresh of a display of `hz`; 60 Hz where the display does not say.
inline u64 refreshPeriodUs(float hz) {
    if (!(hz >= 1.0f && hz <= 1000.0f)) hz = 60.0f;
    return static_cast<u64>(1000000.0f / hz + 0.5f);
}

// While the window is not seen a loop draws nothing and waits this long for an
// event, so its links and timers are still served a few times a second.
inline constexpr u32 kUnseenWaitMs = 50;

} // namespace mmo
