// The dungeon run panel: the timed run of server kind 47 in the upper left
// of the view, counting down on the client's clock from the last update, and
// its reader. It registers nothing that can be pressed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "client/core/client.hpp"
#include "client/session/server_messages.hpp"
#include "client/ui/toolkit.hpp"

namespace {

// Keeps the latest dungeon run and draws it as a small panel. The reader builds a complete run
// from one message and replaces the stored one only if the whole message could be read. The
// drawing side never changes that stored run: each frame it works out the time left from the
// seconds received and the moment they arrived, so the clock moves between updates. Party members
// are listed below the clock and progress bar, as far as the panel's height allows.
constexpr Colour kGreen = colourOf(140, 230, 140);
constexpr Colour kFallen = colourOf(230, 110, 100);
// Highest member status kept; the reader lowers larger bytes to this value, so an unknown status
// is shown as "climbed out".
constexpr u8 kClimbedOut = 3;
constexpr i64 kWarningSeconds = 120;

enum RunState : u8 { NoRun = 0, Running = 1, MasterFallen = 2 };

const char* statusWord(u8 status) {
    switch (status) {
    case 1: return "fallen";
    case 2: return "left";
    default: return "climbed out";
    }
}

// The remainder of a negative number is negative in C++, so 256 is added before the second
// remainder. For example, -290 gives -34, then 222.
u32 wrapChannel(int v) { return static_cast<u32>(((v % 256) + 256) % 256); }

} // namespace

void Client::onDungeonRun(mmo::Reader& r, u64 now) {
    DungeonRun run;
    run.state = r.u8();
    run.name = r.str(kMaxStr);
    run.secondsLeft = r.u32();
    run.hallsCleared = r.u8();
    run.hallsTotal = r.u8();
    const u8 n = r.u8();
    // The count comes from the message, so the loop also stops at the first failed read instead of
    // adding up to 255 empty members.
    for (int i = 0; i < n && r.ok; ++i) {
        DungeonMember m;
        m.name = r.str(kMaxStr);
        m.status = std::min(r.u8(), kClimbedOut);
        m.health = r.u8();
        run.members.push_back(std::move(m));
    }
    if (!r.ok) return; // a short update leaves the run as it was
    // This is a reference to the stored run, not a copy, so the comparisons below must come before
    // the move that overwrites it.
    const DungeonRun& old = dungeonRun;
    run.updatedAt = now;
    // The start time carries over while state and name are unchanged; a new dungeon or a change of
    // state starts it again at this update.
    run.startedAt = run.state == old.state && run.name == old.name ? old.startedAt : now;
    // Only the step from Running to MasterFallen shows the banner, so repeated updates in the
    // fallen state do not show it again.
    if (run.state == MasterFallen && old.state == Running)
        showBanner("Dungeon complete", run.name, "Open your chest, then use the ring of lamplight to climb out.",
                   static_cast<i32>(kGreen), now);
    dungeonRun = std::move(run);
}

void Client::drawDungeon(u64 now, float s) {
    const DungeonRun& run = dungeonRun;
    if (run.state == NoRun) return;

    // Both times are unsigned milliseconds, so a clock not past the update counts as zero elapsed
    // instead of wrapping. With 600 seconds received at 10000 and now at 15500, 5 seconds have
    // passed and the clock reads 9:55.
    const u64 elapsed = now > run.updatedAt ? (now - run.updatedAt) / 1000 : 0;
    const i64 left = std::max<i64>(0, static_cast<i64>(run.secondsLeft) - static_cast<i64>(elapsed));
    char timeText[32];
    std::snprintf(timeText, sizeof timeText, "%u:%02u", static_cast<unsigned>(left / 60), static_cast<unsigned>(left % 60));
    const bool fallen = run.state == MasterFallen;
    const std::string status = fallen ? "The master has fallen"
                                      : "Halls " + std::to_string(run.hallsCleared) + " / " +
                                            std::to_string(run.hallsTotal);
    // Measured from a fixed text at the clock's double size, so the status beside it does not
    // shift as the digits change.
    const float clockColumn = 2 * s * textWidth("00:00", 1);

    float W = std::max({170 * s, textWidth(run.name, s) + 16 * s, textWidth(status, s) + 12 * s + clockColumn + 16 * s});
    float H = 54 * s;
    // Each member adds a 14-unit row, with 6 units of margin for the whole list: three members at
    // scale 1 give 54 + 42 + 6 = 102.
    if (!run.members.empty()) H += 14 * s * static_cast<float>(run.members.size()) + 6 * s;
    float x = 0, y = 0;
    if (hudMode()) {
        const SDL_FRect& target = hudFrames.placed[TargetFrame];
        x = target.x;
        y = target.y + target.h + 6 * s;
    } else {
        x = viewRect.x + 6 * s;
        y = viewRect.y + (privileged ? 22 * s : 6 * s);
    }
    // A long name or a large party grows the panel; it stays inside the game
    // window and shows the members that fit.
    const SDL_FRect box = keepInside({std::floor(x), std::floor(y), std::floor(W), std::floor(H)},
                                     static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    x = box.x;
    y = box.y;
    W = box.w;
    H = box.h;

    fillRect({x, y, W, H}, colourOf(10, 11, 16, 225));
    drawBevel({x, y, W, H}, colourOf(70, 60, 40), colourOf(0, 0, 0));
    const Colour accent = fallen ? kGreen : Theme::Gold;
    fillRect({x, y, W, 15 * s}, colourOf(30, 26, 20, 235));
    fillRect({x, y + 15 * s, W, s}, accent);
    drawText(fitText(run.name, W - 16 * s, s), x + 8 * s, y + 4 * s, accent, s);

    Colour clockColour = Theme::TextWhite;
    // Under two minutes the colour swaps every half second, but only while the run is still going.
    if (run.state == Running && left < kWarningSeconds)
        clockColour = (now / 500) % 2 == 1 ? colourOf(255, 90, 70) : colourOf(255, 150, 120);
    drawText(timeText, x + 8 * s, y + 22 * s, clockColour, 2 * s);

    const bool done = fallen || run.hallsCleared == run.hallsTotal;
    const float statusX = x + 8 * s + clockColumn + 12 * s;
    drawText(status, statusX, y + 22 * s, done ? kGreen : Theme::TextGrey, s);
    // A fallen master fills the bar whatever the hall count says, and a total of zero is caught
    // before the division.
    const float share = fallen ? 1.0f
                        : run.hallsTotal == 0
                            ? 0.0f
                            : static_cast<float>(run.hallsCleared) / static_cast<float>(run.hallsTotal);
    drawBar({statusX, y + 35 * s, x + W - 8 * s - statusX, 4 * s}, share,
            done ? colourOf(120, 210, 120) : colourOf(214, 168, 74));

    if (run.members.empty()) return;
    fillRect({x + 8 * s, y + 47 * s, W - 16 * s, s}, colourOf(60, 54, 44));
    const float nameColumn = 0.52f * (W - 16 * s);
    for (std::size_t i = 0; i < run.members.size(); ++i) {
        const DungeonMember& m = run.members[i];
        const float lineY = y + 54 * s + 14 * s * static_cast<float>(i);
        // Rows that would cross the bottom edge are dropped whole. If the panel was cut to 80 at
        // scale 1, the first row ends at 68 and is drawn, while the second would end at 82.
        if (lineY + 14 * s > y + H) break;
        const Colour colour = m.status == 0 ? Theme::TextWhite : m.status == 1 ? kFallen : Theme::TextGrey;
        drawText(fitText(m.name, nameColumn, s), x + 8 * s, lineY, colour, s);
        const float afterName = x + 8 * s + nameColumn + 6 * s;
        if (m.status != 0) {
            drawText(statusWord(m.status), afterName, lineY, colour, s);
            continue;
        }
        // Health is used as a percentage. The colour runs from (220, 60, 40) at 0 to (20, 210, 40)
        // at 100; above 110 the red term turns negative, which is why the channels are wrapped.
        const int h = m.health;
        drawBar({afterName, lineY + 2 * s, x + W - 8 * s - afterName, 5 * s}, static_cast<float>(h) / 100.0f,
                colourOf(wrapChannel(220 - 2 * h), wrapChannel(60 + static_cast<int>(std::floor(1.5 * h))),
                         wrapChannel(40)));
    }
}
