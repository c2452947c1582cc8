// The frame timer: lag counts, waiting, frames per second, fresh starts and the clock's wrap.
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace bb {
namespace {

struct TLagCase {
  uint32_t elapsedMs;
  int32_t lag;
};

class FrameTimerLag : public ::testing::TestWithParam<TLagCase> {};

// Lags are whole 16 ms intervals, never below 1; the same from any start, including one just
// before the 32-bit clock wraps.
TEST_P(FrameTimerLag, WholeIntervalsAtLeastOne) {
  for (const uint32_t start : {1000000u, 0u, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
    TFrameTimer timer;
    timer.Reset(start);
    EXPECT_EQ(timer.Tick(start + GetParam().elapsedMs), GetParam().lag) << "start " << start;
  }
}

INSTANTIATE_TEST_SUITE_P(Intervals, FrameTimerLag,
                         ::testing::Values(TLagCase{0, 1}, TLagCase{15, 1}, TLagCase{16, 1},
                                           TLagCase{31, 1}, TLagCase{32, 2}, TLagCase{47, 2},
                                           TLagCase{48, 3}, TLagCase{100, 6}, TLagCase{4000, 250}),
                         [](const auto& param) {
                           return "after_" + std::to_string(param.param.elapsedMs) + "ms";
                         });

TEST(FrameTimer, DueAndWaitTimeCountFromTheLastTick) {
  struct {
    uint32_t sinceTickMs;
    bool due;
    uint32_t waitMs;
  } const cases[] = {{0, false, 16}, {1, false, 15}, {10, false, 6}, {15, false, 1},
                     {16, true, 0},  {17, true, 0},  {500, true, 0}};
  for (const uint32_t start : {5000u, 0xFFFFFFF8u}) {
    TFrameTimer timer;
    timer.Reset(start - 40);
    timer.Tick(start);  // the base is the last tick, not the reset
    for (const auto& c : cases) {
      EXPECT_EQ(timer.Due(start + c.sinceTickMs), c.due) << start << "+" << c.sinceTickMs;
      EXPECT_EQ(timer.WaitTime(start + c.sinceTickMs), c.waitMs) << start << "+" << c.sinceTickMs;
    }
  }
}

TEST(FrameTimer, LagUsesTheConfiguredIntervalAndZeroCountsAsOne) {
  TFrameTimer timer;
  timer.Interval = 50;
  timer.Reset(0);
  EXPECT_EQ(timer.Tick(149), 2);
  timer.Interval = 0;
  EXPECT_TRUE(timer.Due(149));
  EXPECT_EQ(timer.WaitTime(149), 0u);
  EXPECT_EQ(timer.Tick(156), 7);
}

TEST(FrameTimer, ResetMakesTheFirstLagAfterAPauseSmall) {
  TFrameTimer timer;
  timer.Reset(1000);
  EXPECT_EQ(timer.Tick(1016), 1);
  // Ten seconds away, then back: without the reset the lag would be 625.
  timer.Reset(11016);
  EXPECT_FALSE(timer.Due(11020));
  EXPECT_EQ(timer.Tick(11032), 1);
}

// A start that wants its first frame at once: due right away with a lag of 1, the next an
// interval later, across the clock's wrap too.
TEST(FrameTimer, ResetDueMakesTheFirstTickDueAtOnce) {
  for (const uint32_t start : {1000000u, 0u, 5u, 0xFFFFFFFFu}) {
    TFrameTimer timer;
    timer.ResetDue(start);
    EXPECT_TRUE(timer.Due(start)) << start;
    EXPECT_EQ(timer.WaitTime(start), 0u) << start;
    EXPECT_EQ(timer.Tick(start), 1) << start;
    EXPECT_EQ(timer.WaitTime(start), 16u) << start;
    EXPECT_EQ(timer.Tick(start + 16), 1) << start;
  }
}

struct TFpsCase {
  uint32_t ticks;     // ticks in total; all but the last come in the first 999 ms
  uint32_t lastAtMs;  // when the last one comes, after the reset
  int32_t fps;
};

class FrameTimerFps : public ::testing::TestWithParam<TFpsCase> {};

// Ticks x 1000 / elapsed, rounded half to even, measured the first time 1000 ms have passed.
TEST_P(FrameTimerFps, MeasuredOncePerSecondRoundedHalfToEven) {
  const TFpsCase c = GetParam();
  for (const uint32_t start : {0u, 0xFFFFFF00u}) {
    TFrameTimer timer;
    timer.Reset(start);
    for (uint32_t i = 1; i < c.ticks; ++i) {
      timer.Tick(start + i);
      ASSERT_EQ(timer.FramesPerSecond(), 0) << "no measurement before a full second";
    }
    timer.Tick(start + c.lastAtMs);
    EXPECT_EQ(timer.FramesPerSecond(), c.fps) << "start " << start;
  }
}

INSTANTIATE_TEST_SUITE_P(Rounding, FrameTimerFps,
                         ::testing::Values(TFpsCase{125, 2000, 62},  // 62.5 -> 62
                                           TFpsCase{127, 2000, 64},  // 63.5 -> 64
                                           TFpsCase{63, 1008, 62},   // 62.5 -> 62
                                           TFpsCase{3, 2000, 2},     // 1.5 -> 2
                                           TFpsCase{5, 2000, 2},     // 2.5 -> 2
                                           TFpsCase{61, 1000, 61},
                                           TFpsCase{62, 1001, 62},  // 61.94 -> 62
                                           TFpsCase{1, 3000, 0},    // 0.33 -> 0
                                           TFpsCase{60, 999, 0}),   // not a second yet
                         [](const auto& param) {
                           return std::to_string(param.param.ticks) + "_ticks_in_" +
                                  std::to_string(param.param.lastAtMs) + "ms";
                         });

TEST(FrameTimer, FpsCountingRestartsAfterEachMeasurement) {
  TFrameTimer timer;
  timer.Reset(0);
  uint32_t now = 0;
  for (int i = 0; i < 63; ++i) timer.Tick(now += 16);  // 63 ticks by 1008 ms
  EXPECT_EQ(timer.FramesPerSecond(), 62);
  // The next second runs at half the rate: only its own ticks count.
  for (int i = 0; i < 31; ++i) timer.Tick(now += 32);  // 31 ticks in 992 ms: no measurement
  EXPECT_EQ(timer.FramesPerSecond(), 62);
  timer.Tick(now += 32);  // 32 ticks in 1024 ms
  EXPECT_EQ(timer.FramesPerSecond(), 31);
}

TEST(FrameTimer, FramesSixteenMillisecondsApartGiveLagOneAcrossTheWrap) {
  TFrameTimer timer;
  uint32_t now = 0xFFFFFF00u;
  timer.Reset(now);
  for (int frame = 0; frame < 200; ++frame) {
    now += 16;
    ASSERT_TRUE(timer.Due(now));
    ASSERT_EQ(timer.Tick(now), 1) << "frame " << frame;
    ASSERT_FALSE(timer.Due(now + 15));
  }
  EXPECT_EQ(timer.FramesPerSecond(), 62);  // each second: 63 ticks in 1008 ms, 62.5 -> 62
}

}  // namespace
}  // namespace bb
