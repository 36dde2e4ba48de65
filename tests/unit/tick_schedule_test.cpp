#include "core/tick_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace torvane {
namespace {

constexpr std::int64_t kPeriod = 20000;  // 20 ms
constexpr std::int64_t kStart = 123456789;

TEST(TickSchedule, KeepsItsDueTimesOverAHundredThousandLateTicks) {
  TickSchedule schedule;
  schedule.Start(kStart, kPeriod);
  // Every wake-up is late and every tick takes time, by varying amounts
  // (late by less than a fifth of a period, so no tick is held back): none is
  // lost and no error adds up.
  std::uint32_t noise = 1;
  for (std::int64_t n = 1; n <= 100000; ++n) {
    noise = noise * 1664525U + 1013904223U;
    const std::int64_t late = noise % 4000;
    const std::int64_t takes = (noise >> 16) % 9000;
    const std::int64_t due = kStart + n * kPeriod;
    ASSERT_EQ(schedule.NextDue(), due);
    ASSERT_EQ(schedule.Remaining(due - 1), 1);
    ASSERT_EQ(schedule.Remaining(due + late), 0);
    schedule.TickRan(due + late, due + late + takes);
  }
  EXPECT_EQ(schedule.NextDue(), kStart + 100001 * kPeriod);
}

TEST(TickSchedule, ATickThatEndsLateGivesUpTheDueTimesItOverran) {
  struct Case {
    std::int64_t endsAfterDue;  // how long after its due time the tick ends
    std::int64_t nextDueAfter;  // the next due time, after that due time
  };
  const Case cases[] = {
      {0, kPeriod},
      {kPeriod - 1, kPeriod},
      {kPeriod, 2 * kPeriod},  // ends on a due time: that one is not after it
      {kPeriod + 1, 2 * kPeriod},
      {47000, 3 * kPeriod},
      {3600000000, 3600000000 + kPeriod},  // an hour in one tick
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endsAfterDue);
    TickSchedule schedule;
    schedule.Start(kStart, kPeriod);
    const std::int64_t due = schedule.NextDue();
    const std::int64_t end = due + c.endsAfterDue;
    schedule.TickRan(due, end);
    EXPECT_EQ(schedule.NextDue(), due + c.nextDueAfter);
    // Not a burst: right after the long tick nothing is due yet.
    EXPECT_GT(schedule.Remaining(end), 0);
  }
}

TEST(TickSchedule, ATickLateByMoreThanAFifthOfAPeriodHoldsTheNextBack) {
  struct Case {
    std::int64_t late;   // how long after its due time tick 1 started
    std::int64_t next;   // when tick 2 may start, after its own due time
    std::int64_t third;  // the same for tick 3, tick 2 having run then
  };
  const Case cases[] = {
      {3999, 0, 0},
      {4000, 0, 0},
      {8000, 4000, 0},
      {14000, 10000, 6000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.late);
    TickSchedule schedule;
    schedule.Start(kStart, kPeriod);
    const std::int64_t started = kStart + kPeriod + c.late;
    schedule.TickRan(started, started + 2000);
    const std::int64_t due = kStart + 2 * kPeriod;
    EXPECT_EQ(schedule.NextDue(), due);
    EXPECT_EQ(schedule.NextStart(), due + c.next);
    EXPECT_EQ(schedule.Remaining(due), c.next);
    // The lateness fades by a fifth of a period a tick.
    schedule.TickRan(due + c.next, due + c.next + 2000);
    EXPECT_EQ(schedule.NextStart(), kStart + 3 * kPeriod + c.third);
  }
}

TEST(TickSchedule, AClockThatJumpsGivesOneTickOrStartsOver) {
  // Forward while waiting (a resume, a paused debugger): one tick is due at
  // once, then the schedule goes on from the new time on the old grid.
  TickSchedule ahead;
  ahead.Start(kStart, kPeriod);
  const std::int64_t later = kStart + 3600000000 + 3000;
  EXPECT_EQ(ahead.Remaining(later), 0);
  ahead.TickRan(later, later + 1000);
  EXPECT_EQ(ahead.NextDue(), kStart + 3600000000 + kPeriod);
  EXPECT_EQ(ahead.Remaining(later + 1000), kPeriod - 4000);

  // Back while waiting: an hour's wait would freeze the picture; the
  // schedule starts again from the new time.
  TickSchedule behind;
  behind.Start(kStart, kPeriod);
  behind.TickRan(kStart + kPeriod, kStart + kPeriod + 500);
  const std::int64_t earlier = kStart - 3600000000;
  EXPECT_EQ(behind.Remaining(earlier), kPeriod);
  EXPECT_EQ(behind.NextDue(), earlier + kPeriod);

  // Back during a tick.
  TickSchedule during;
  during.Start(kStart, kPeriod);
  during.TickRan(kStart + kPeriod, kStart - 5);
  EXPECT_EQ(during.NextStart(), kStart - 5 + kPeriod);
}

TEST(TickSchedule, CounterReadingsBecomeMicrosecondsWithoutOverflow) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kCentury = std::int64_t{100} * 365 * 86400;
  struct Case {
    std::int64_t counts;
    std::int64_t frequency;
    std::int64_t microseconds;
  };
  const Case cases[] = {
      {0, 10000000, 0},
      {200000, 10000000, 20000},                                // Windows 10 and Wine: 10 MHz
      {3579545, 3579545, 1000000},                              // the old ACPI timer
      {3579546, 3579545, 1000000},                              // a fraction of a microsecond more
      {1193182 * 3 + 1193, 1193182, 3000999},                   // the old PIT rate
      {kMax, 10000000, kMax / 10},                              // the last 10 MHz reading
      {2400000000 * kCentury, 2400000000, kCentury * 1000000},  // a century at 2.4 GHz
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.counts << " at " << c.frequency);
    EXPECT_EQ(CountsToMicroseconds(c.counts, c.frequency), c.microseconds);
  }
}

}  // namespace
}  // namespace torvane
