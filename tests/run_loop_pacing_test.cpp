// Frame pacing arithmetic and the frame clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/loop/RunLoop.h"

TEST(RunLoopPacing, WaitIsThePeriodLessTheElapsedTimeClampedToOneSecond) {
    struct Case {
        bool rateBased;
        int32_t rate;
        int64_t elapsed;
        int64_t wait;
    } cases[] = {
        {true, 60, 0, 16666},        // truncated
        {true, 60, 6666, 10000},
        {true, 60, 20000, 0},        // a frame longer than its period waits 0
        {true, 1, 0, 1000000},       // never more than a second
        {true, 1, -5000000, 1000000},
        {false, 60, 0, 0},           // a variable-rate clock does not wait
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pacing_WaitMicros(c.rateBased, c.rate, c.elapsed), c.wait) << c.rate << " " << c.elapsed;
}

// Frames of unequal work (4 ms, then 19 ms, at 30 a second) are shown a
// period apart: the present waits to the last target plus a period, so the
// second frame's longer work does not push its picture later.
TEST(RunLoopPacing, PicturesAreShownAPeriodApartWhateverTheFramesWork) {
    const int64_t period = 33333;
    struct Case {
        int64_t previous, frameStart, target;
    } cases[] = {
        {0, 5000, 5000},                   // the first frame: shown when drawn
        {100000, 104000, 133333},          // on time: a period after the last
        {100000, 120000, 133333},          // a late start still aims at the period
        {100000, 140000, 140000},          // behind by a whole period: at once, times go on from here
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pacing_PresentTarget(c.previous, period, c.frameStart), c.target) << c.previous << " " << c.frameStart;
    // A walk of alternating light and heavy frames: past the first (shown
    // when drawn), each present lands a period after the last.
    int64_t target = 0, clock = 1000000, shown = -1;
    for (int i = 0; i < 8; ++i) {
        target = Pacing_PresentTarget(target, period, clock);
        int64_t drawn = clock + (i % 2 ? 19000 : 4000);
        int64_t present = std::max(drawn, target);
        if (i >= 2) {
            EXPECT_EQ(present - shown, period) << "frame " << i;
        }
        shown = present;
        clock = present;  // the next frame starts once this one is shown
    }
}

TEST(RunLoopPacing, SwapIntervalFollowsNearMultiplesOfTheFrameRate) {
    struct Case {
        bool vsync;
        float refresh;
        int32_t rate;
        int32_t interval;
        bool waitCleared;
    } cases[] = {
        {true, 60, 60, 1, true},     // the present paces: no sleep
        {true, 120, 60, 2, true},
        {true, 144, 60, 1, false},   // 2.4 blanks per frame: the frame sleeps
        {false, 144, 60, 0, false},
        {false, 59.95f, 60, 1, true},
        {true, 300, 60, 1, false},   // 5 blanks is too many
        {true, 240, 60, 4, true},
        {true, 50, 60, 1, false},
    };
    for (const Case& c : cases) {
        bool cleared = !c.waitCleared;
        EXPECT_EQ(Pacing_SwapInterval(c.vsync, true, c.refresh, c.rate, &cleared), c.interval) << c.refresh;
        EXPECT_EQ(cleared, c.waitCleared) << c.refresh;
    }
    bool cleared = true;
    EXPECT_EQ(Pacing_SwapInterval(true, false, 60, 60, &cleared), 1);
    EXPECT_FALSE(cleared);
}

TEST(RunLoopPacing, FixedRateClockAdvancesByWholePeriodsWhateverTheRealTime) {
    FrameClock c;
    FrameClock_SetFPS(&c, 60);
    int64_t start = c.lastTick;
    FrameClock_TickAt(&c, start + 1);
    FrameClock_TickAt(&c, start + 500000);
    EXPECT_EQ(c.lastTick, start + 2 * 16666);
    EXPECT_EQ(c.lastDelta, 16666);
    EXPECT_EQ(c.total, 2 * 16666);
    EXPECT_EQ(FrameClock_GetFPS(&c), 60);
    c.paused = true;
    FrameClock_TickAt(&c, 0);
    EXPECT_EQ(c.total, 2 * 16666);
}

TEST(RunLoopPacing, VariableRateClockReportsTheMeasuredRateOrThirty) {
    FrameClock c;
    FrameClock_SetFPS(&c, 0);
    EXPECT_EQ(c.lastTick, 0);
    EXPECT_EQ(FrameClock_GetFPS(&c), 30);  // nothing measured yet
    FrameClock_TickAt(&c, 1000000);
    FrameClock_TickAt(&c, 1020000);
    EXPECT_EQ(c.lastDelta, 20000);
    EXPECT_DOUBLE_EQ(FrameClock_GetFPS(&c), 50);
}
