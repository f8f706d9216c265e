// The per-frame update: key directions, the step gate and pace, follow and
// chase goals, the minimap timer, due sounds and the network poll.
#include <gtest/gtest.h>

#include <asio/post.hpp>

#include "client/core/minimap_file.hpp"
#include "client/session/server_link.hpp"
#include "tests/support/headless_client.hpp"
#include "tests/support/standin_harness.hpp"

namespace {

using Bytes = std::vector<u8>;

// Item ids put into equipment slot 2 by the chase test: with the sword the client chases, with the
// bow or the rod it does not.
constexpr u16 kShortSword = 3;
constexpr u16 kShortBow = 34;
constexpr u16 kEmberRod = 59;

// A client in the world: its own creature 1 stands at (100, 100, 7), still.
struct World : HeadlessClient {
    // The largest u64 as save time keeps the minimap save from coming due in tests that are not
    // about it.
    World() {
        client->accountStage = InWorld;
        client->ownId = 1;
        put(1, {100, 100, 7});
        client->nextMinimapSave = ~u64(0); // the timer stays out of the way
    }
    void put(u32 id, TilePos p) {
        client->creatures[id].id = id;
        client->creatures[id].position = p;
    }
    // Picks the recorded requests whose first byte is 2, the kind of a step. The second byte is
    // the direction, so {2, 1} is a step to the right.
    std::vector<Bytes> steps() const {
        std::vector<Bytes> out;
        for (const Bytes& r : sent)
            if (!r.empty() && r[0] == 2) out.push_back(r);
        return out;
    }
    // The step gate stays shut, so the goals can be seen before a path search uses them.
    void holdSteps() { client->nextStepAt = ~u64(0); }
    // Runs exactly one frame at the given time. Time moves only through this call, so a test can
    // land on either side of a limit to the millisecond.
    void pass(u64 at) {
        clock = at;
        client->update(at, keys);
    }
};

} // namespace

// Straight directions run clockwise from up as 0 to 3, diagonals clockwise from up-right as 4 to
// 7. Opposite keys cancel on their axis, whether arrow or keypad: up, down and right together
// leave 1. Corner keys cancel the same way, so KP_9 with KP_7 leaves up, 0, and KP_9 with KP_1
// leaves nothing.
TEST(KeyDirection, Table) {
    struct Case {
        std::vector<SDL_Scancode> held;
        int expected; // -1: none
    };
    const Case cases[] = {
        {{}, -1},
        {{SDL_SCANCODE_UP}, 0},
        {{SDL_SCANCODE_RIGHT}, 1},
        {{SDL_SCANCODE_KP_2}, 2},
        {{SDL_SCANCODE_KP_4}, 3},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT}, 4},
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT}, 5},
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT}, 6},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_KP_4}, 7},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}, -1},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT}, 1},
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_6}, -1},
        {{SDL_SCANCODE_KP_9}, 4},
        {{SDL_SCANCODE_KP_3}, 5},
        {{SDL_SCANCODE_KP_1}, 6},
        {{SDL_SCANCODE_KP_7}, 7},
        {{SDL_SCANCODE_KP_9, SDL_SCANCODE_UP}, 0}, // corners count only without a straight key
        {{SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_7}, 0},
        {{SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_1}, -1},
    };
    for (const Case& k : cases) {
        // A fresh array for each case, so no key stays held from the case before.
        bool keys[SDL_SCANCODE_COUNT] = {};
        for (SDL_Scancode s : k.held) keys[s] = true;
        const auto d = keyDirection(keys);
        EXPECT_EQ(d ? static_cast<int>(*d) : -1, k.expected) << "case with " << k.held.size() << " keys, first "
                                                            << (k.held.empty() ? 0 : k.held[0]);
    }
}

// A held key repeats every 90 ms, or every 40 ms for a privileged character. With 90, the frame at
// 5000 steps, 5089 sends nothing and 5090 sends the second step.
TEST(StepGate, HeldArrowStepsAtThePace) {
    for (const bool privileged : {false, true}) {
        World w;
        w->privileged = privileged ? 1 : 0;
        const u64 pace = privileged ? 40 : 90;
        w.keys[SDL_SCANCODE_UP] = true;
        w.pass(5000);
        w.pass(5000 + pace - 1);
        // Fatal on a wrong count, because the next line indexes the first step.
        ASSERT_EQ(w.steps().size(), 1u);
        EXPECT_EQ(w.steps()[0], (Bytes{2, 0}));
        w.pass(5000 + pace);
        EXPECT_EQ(w.steps().size(), 2u) << privileged;
    }
}

// The running step ends at 10000 + 400 = 10400. At 10239 there are still 161 ms to go and the gate
// stays shut; at 10240 exactly 160 remain and the next step goes out early.
TEST(StepGate, RunningStepMustEndWithin160Ms) {
    World w;
    w->creatures[1].stepStart = 10000;
    w->creatures[1].stepDuration = 400;
    w.keys[SDL_SCANCODE_RIGHT] = true;
    w.pass(10239);
    EXPECT_TRUE(w.steps().empty());
    w.pass(10240);
    ASSERT_EQ(w.steps().size(), 1u);
    EXPECT_EQ(w.steps()[0], (Bytes{2, 1}));
}

TEST(StepGate, CtrlOptionsAndTheAmountDialogBlockSteps) {
    const std::vector<std::function<void(World&)>> blockers = {
        [](World& w) { w.keys[SDL_SCANCODE_LCTRL] = true; },
        [](World& w) { w.keys[SDL_SCANCODE_RCTRL] = true; },
        [](World& w) { w->optionsWindow.open = 1; },
        [](World& w) { w->amountDialog.open = 1; },
    };
    // Each blocker gets its own World, so it has to stop the step alone. The held key and the time
    // are those that do give a step in HeldArrowStepsAtThePace.
    for (std::size_t i = 0; i < blockers.size(); ++i) {
        World w;
        w.keys[SDL_SCANCODE_UP] = true;
        blockers[i](w);
        w.pass(5000);
        EXPECT_TRUE(w.steps().empty()) << i;
    }
}

TEST(StepGate, NoOwnCreatureNoStep) {
    World w;
    // ownId still says 1 but no longer has an entry, so the update has to cope with a missing
    // creature.
    w->creatures.clear();
    w.keys[SDL_SCANCODE_UP] = true;
    w.pass(5000);
    EXPECT_TRUE(w.steps().empty());
}

TEST(WalkGoal, ArrowKeyCancelsAClickWalkForGood) {
    World w;
    // The goal lies to the right and the key points down, so the direction sent shows which of the
    // two won. The goal is dropped, not paused: letting go of the key does not resume the walk.
    w->walkGoal = {110, 100, 7};
    w->walkGoalActive = 1;
    w.keys[SDL_SCANCODE_DOWN] = true;
    w.pass(5000);
    EXPECT_EQ(w->walkGoalActive, 0);
    ASSERT_EQ(w.steps().size(), 1u);
    EXPECT_EQ(w.steps()[0], (Bytes{2, 2}));
}

// Following copies the target's tile into the walk goal. Once the floors differ, both the target
// and the goal it produced are cleared, so the player does not walk on to the old tile.
TEST(WalkGoal, FollowTargetOnAnotherFloorClearsTheGoal) {
    World w;
    w.holdSteps();
    w.put(9, {103, 100, 7});
    w->followTarget = 9;
    w.pass(5000);
    EXPECT_EQ(w->walkGoalActive, 1);
    EXPECT_EQ(w->walkGoal, (TilePos{103, 100, 7}));

    w->creatures[9].position = {103, 100, 6}; // it went up a floor
    w.pass(6000);
    EXPECT_EQ(w->followTarget, 0u);
    EXPECT_EQ(w->walkGoalActive, 0);
}

TEST(WalkGoal, FollowTargetNextToThePlayerChangesNothing) {
    World w;
    // A diagonal neighbour already counts as next to the player. No goal is set, but the target is
    // kept.
    w.put(9, {101, 101, 7});
    w->followTarget = 9;
    w.pass(5000);
    EXPECT_EQ(w->walkGoalActive, 0);
    EXPECT_EQ(w->followTarget, 9u);
}

// Chasing needs chaseMode, an attack target and a suitable weapon in equipment slot 2. The same
// World goes through all three weapons, so the last part also covers a chase that is already
// running.
TEST(WalkGoal, ChaseOnlyWithAWeaponForCloseFighting) {
    World w;
    w.holdSteps();
    w->chaseMode = 1;
    w.put(9, {103, 100, 7});
    w->attackTarget = 9;
    for (const u16 ranged : {kShortBow, kEmberRod}) {
        w->equipment[2].item = ranged;
        // Each pass is a second after the last, so a frame is never a repeat of the same moment.
        w.pass(w.clock + 1000);
        EXPECT_FALSE(w->chasing) << ranged;
        EXPECT_EQ(w->walkGoalActive, 0) << ranged;
    }

    w->equipment[2].item = kShortSword;
    w.pass(w.clock + 1000);
    EXPECT_TRUE(w->chasing);
    EXPECT_EQ(w->walkGoalActive, 1);
    EXPECT_EQ(w->walkGoal, (TilePos{103, 100, 7}));

    w->equipment[2].item = kShortBow; // the chase ends, and its goal with it
    w.pass(w.clock + 1000);
    EXPECT_FALSE(w->chasing);
    EXPECT_EQ(w->walkGoalActive, 0);
}

// An attack target alone must not overwrite a clicked goal: with chaseMode 0 the goal stays at
// (100, 90, 7) instead of moving to the creature's tile.
TEST(WalkGoal, ClickGoalSurvivesWhileNotChasing) {
    World w;
    w->chaseMode = 0;
    w.put(9, {103, 100, 7});
    w->attackTarget = 9;
    w->walkGoal = {100, 90, 7};
    w->walkGoalActive = 1;
    w.pass(5000);
    EXPECT_FALSE(w->chasing);
    EXPECT_EQ(w->walkGoal, (TilePos{100, 90, 7}));
}

TEST(FrameUpdate, MinimapIsFirstSaved120000MsAfterEnteringTheWorld) {
    ScratchDir dir;
    // userFolder is a global that outlives the test, so it is set before the client is built and
    // cleared at the end.
    userFolder = dir.root();
    World w;
    w->groundMap[positionKey({100, 100, 7})] = Tile{1, 0};
    // Zero means the timer is not armed yet. The first frame only arms it, 1000 + 120000 = 121000,
    // and saves nothing; the save at 121000 arms it again for 241000.
    w->nextMinimapSave = 0;
    w.pass(1000);
    EXPECT_EQ(w->nextMinimapSave, 121000u);
    EXPECT_FALSE(dir.has("minimap.bin"));
    w.pass(120999);
    EXPECT_FALSE(dir.has("minimap.bin"));
    w.pass(121000);
    ASSERT_TRUE(w->minimapWriting.valid()); // written by a thread, so the frame does not wait for the disk
    // The file may be read only after the writing thread is done.
    w->minimapWriting.wait();
    EXPECT_TRUE(dir.has("minimap.bin"));
    const std::vector<MinimapRecord> saved = readMinimapRecords(dir.root() + "minimap.bin");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].key, positionKey({100, 100, 7}));
    EXPECT_EQ(saved[0].ground, 1);
    EXPECT_EQ(w->nextMinimapSave, 241000u);
    userFolder.clear();
}

TEST(FrameUpdate, SoundDueNowPlaysAndLaterOnesWait) {
    World w;
    // Due means at or before the frame's time, so 5000 and the overdue 4000 both go. The list is
    // not in time order: 4000 stands behind 5001, so the search cannot stop at the first later
    // sound.
    w->scheduledSounds = {{5000, 1, 1.0f}, {5001, 2, 1.0f}, {4000, 3, 1.0f}};
    w.pass(5000);
    ASSERT_EQ(w->scheduledSounds.size(), 1u);
    EXPECT_EQ(w->scheduledSounds[0].id, 2);
}

// An asio context that runs out of work stops, and polling it again runs nothing until it is
// restarted. Without a restart the later posts would never be counted.
TEST(FrameUpdate, PollRunsWorkPostedAfterAQuietSpellAndContainsHandlerExceptions) {
    World w;
    int ran = 0;
    for (int i = 0; i < 3; ++i) { // the context runs out of work between posts
        asio::post(w->link->ioContext, [&] { ++ran; });
        w.pass(5000 + i);
    }
    EXPECT_EQ(ran, 3);

    // asio lets a handler's exception out through the poll call. The update has to catch it there
    // and treat the link as lost.
    asio::post(w->link->ioContext, [] { throw std::runtime_error("a handler that fails"); });
    EXPECT_NO_THROW(w.pass(6000));
    EXPECT_FALSE(w->linkAlive);
    EXPECT_EQ(w->disconnectText, "Connection lost.");
}

TEST(WalkGoal, WithoutKeysTheGoalGivesTheStep) {
    World w;
    // The path search needs ground. This patch covers the start at (100, 100) and the goal at
    // (104, 100), so the way is straight to the right. One step leaves three tiles to go, hence
    // the goal stays active.
    for (i32 x = 95; x <= 110; ++x)
        for (i32 y = 95; y <= 105; ++y) w->groundMap[positionKey({x, y, 7})] = Tile{1, 0};
    w->walkGoal = {104, 100, 7};
    w->walkGoalActive = 1;
    w.pass(5000);
    ASSERT_EQ(w.steps().size(), 1u);
    EXPECT_EQ(w.steps()[0], (Bytes{2, 1}));
    EXPECT_EQ(w->walkGoalActive, 1);
}

TEST(FrameUpdate, TrackingLineFollowsTheOwnCharacter) {
    ScratchDir dir;
    userFolder = dir.root();
    // One line per character: name, tab, then numbers each followed by a space. Ann is the
    // beginning of Anna, so the whole name up to the tab has to match.
    dir.write("tracking.txt", "Ann\t3 \nAnna\t1 2 \n");
    World w;
    w->creatures[1].name = "Ann";
    w.pass(5000);
    EXPECT_EQ(w->trackingOwner, "Ann");
    EXPECT_EQ(w->untrackedErrands, (std::set<u8>{3}));

    // Another character enters the world: its own line, so a change never lands on Ann's.
    w->creatures.clear();
    // The reload is set off by the own creature's name no longer matching trackingOwner; the next
    // frame swaps in the other set.
    w->ownId = 2;
    w.put(2, {100, 100, 7});
    w->creatures[2].name = "Anna";
    w.pass(5001);
    EXPECT_EQ(w->trackingOwner, "Anna");
    EXPECT_EQ(w->untrackedErrands, (std::set<u8>{1, 2}));
    // Saving rewrites the line of trackingOwner and keeps the others as they were, so the 9
    // appears after Anna's numbers only.
    w->untrackedErrands.insert(9);
    w->saveTracking();
    EXPECT_EQ(dir.read("tracking.txt"), "Ann\t3 \nAnna\t1 2 9 \n");
    userFolder.clear();
}
