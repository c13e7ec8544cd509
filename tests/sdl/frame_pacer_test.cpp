// The frame schedule: steady periods, and a fresh start after a stall instead of a burst.
#include "platform/sdl/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

using engine::sdl::FramePacer;
using std::chrono::milliseconds;

TEST(FramePacer, SchedulesOnePeriodApartAndRestartsAfterAStall) {
    FramePacer pacer;
    pacer.SetRate(50);
    FramePacer::Clock::time_point t0{std::chrono::seconds(100)};
    auto first = pacer.NextFrame(t0);
    EXPECT_EQ(first, t0 + milliseconds(20));
    // A frame that took 5 ms still waits for its slot; one that ran a little late catches up.
    EXPECT_EQ(pacer.NextFrame(first + milliseconds(5)), t0 + milliseconds(40));
    EXPECT_EQ(pacer.NextFrame(t0 + milliseconds(45)), t0 + milliseconds(60));
    // Stalled for half a second: the next frame is one period from now, not a run of late ones.
    auto late = t0 + milliseconds(600);
    EXPECT_EQ(pacer.NextFrame(late), late + milliseconds(20));
    // A new rate starts a new schedule; no rate means no waiting.
    pacer.SetRate(100);
    EXPECT_EQ(pacer.NextFrame(late), late + milliseconds(10));
    pacer.SetRate(0);
    EXPECT_EQ(pacer.NextFrame(late), late);
}

}  // namespace
