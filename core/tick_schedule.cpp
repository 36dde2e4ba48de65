/*
 * Start sets the origin, Remaining tells how long to wait, and TickRan, called after each tick,
 * picks the next due time.
 */
#include "core/tick_schedule.h"

#include <algorithm>

namespace torvane {

void TickSchedule::Start(std::int64_t now, std::int64_t period) {
  start_ = now;
  // TickRan divides by the period, so it must not be 0.
  period_ = std::max<std::int64_t>(period, 1);
  index_ = 1;
  earliest_ = now;
}

std::int64_t TickSchedule::NextStart() const { return std::max(NextDue(), earliest_); }

std::int64_t TickSchedule::Remaining(std::int64_t now) {
  const std::int64_t left = NextStart() - now;
  if (left > period_) {
    Start(now, period_);
    return period_;
  }
  return std::max<std::int64_t>(left, 0);
}

void TickSchedule::TickRan(std::int64_t started, std::int64_t ended) {
  if (started < start_ || ended < started) {
    Start(ended, period_);
    return;
  }
  // With start 0 and period 100, a tick run from 130 to 250 makes 300 the next due time; one
  // ending at 140 leaves 200, which earliest_ delays to 210.
  index_ = std::max(index_ + 1, (ended - start_) / period_ + 1);
  earliest_ = started + period_ - period_ / 5;
}

std::int64_t CountsToMicroseconds(std::int64_t counts, std::int64_t frequency) {
  constexpr std::int64_t kPerSecond = 1000000;
  // Whole seconds and the rest apart, so counts * 10^6 never overflows.
  return counts / frequency * kPerSecond + counts % frequency * kPerSecond / frequency;
}

}  // namespace torvane
