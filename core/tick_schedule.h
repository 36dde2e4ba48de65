// The due times of a tick that repeats every period: tick n is due at
// start + n * period, so late wake-ups never add up into drift. A tick that
// ends after later due times gives those up, and the next one is the first
// due time after it ends: there is never a burst of catch-up ticks. Nor
// does a late tick bring the next closer than four fifths of a period: two
// steps of the motion in quick succession would show as a jerk.
#pragma once

#include <cstdint>

namespace torvane {

// Times and periods in microseconds of a clock that should only go forward.
class TickSchedule {
 public:
  // The first tick is due one period after `now`.
  void Start(std::int64_t now, std::int64_t period);
  // Time from `now` until the next tick may run; 0 when it may. A clock
  // more than a period before that time has gone back: the schedule starts
  // again from `now` rather than wait out the jump.
  std::int64_t Remaining(std::int64_t now);
  // A tick ran from `started` to `ended`.
  void TickRan(std::int64_t started, std::int64_t ended);
  std::int64_t NextDue() const { return start_ + index_ * period_; }
  // When the next tick may run: its due time, or later after a late tick.
  std::int64_t NextStart() const;

 private:
  std::int64_t start_ = 0;
  std::int64_t period_ = 1;
  std::int64_t index_ = 1;
  std::int64_t earliest_ = 0;
};

// A reading of a counter that counts `frequency` a second, in microseconds,
// exact to the microsecond for any count a 64-bit counter reaches.
std::int64_t CountsToMicroseconds(std::int64_t counts, std::int64_t frequency);

}  // namespace torvane
