#pragma once
// The frame timer: a tick every Interval milliseconds at the earliest, with the lag count (whole
// intervals since the previous tick) and a frames-per-second figure. It only computes; the
// application loop waits until it is due instead of polling.
#include <cstdint>

namespace bb {

class TFrameTimer {
 public:
  uint32_t Interval = 16;

  // Both time bases := now (start, and resume after a pause, a display switch or a modal box).
  void Reset(uint32_t now);
  // As Reset, but the next tick is due at once (with a lag of 1) instead of an interval later.
  void ResetDue(uint32_t now);
  // True when at least Interval ms (unsigned 32-bit arithmetic) have passed since the last tick.
  bool Due(uint32_t now) const;
  // Milliseconds to wait from now until Due; 0 when due already.
  uint32_t WaitTime(uint32_t now) const;
  // Makes the tick: returns LagCount = elapsed div max(Interval, 1), at least 1, and updates
  // FramesPerSecond (ticks x 1000 / elapsed, rounded half to even) once 1000 ms have passed
  // since the last measurement.
  int32_t Tick(uint32_t now);
  // 0 until the first full second has been measured.
  int32_t FramesPerSecond() const { return fps_; }

 private:
  uint32_t lastTick_ = 0;
  uint32_t fpsBase_ = 0;
  uint32_t fpsTicks_ = 0;
  int32_t fps_ = 0;
};

}  // namespace bb
