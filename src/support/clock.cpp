#include "support/clock.h"

#include <ctime>
#include <iomanip>
#include <ostream>

namespace morvak::support {

LocalDateTime SystemClock::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  // A time that cannot be converted gives a default LocalDateTime.
  if (localtime_r(&now.tv_sec, &local) == nullptr) return LocalDateTime{};
  LocalDateTime result;
  // tm counts years from 1900 and months from 0.
  result.Year = local.tm_year + 1900;
  result.Month = local.tm_mon + 1;
  result.Day = local.tm_mday;
  result.Hour = local.tm_hour;
  result.Minute = local.tm_min;
  // A leap second shows as 59, as a DOS clock never reads 60.
  result.Second = local.tm_sec > 59 ? 59 : local.tm_sec;
  // Cut, not rounded: 987,654,321 ns gives 98, so the result stays below 100.
  result.Hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return result;
}

std::int64_t SecondsSinceEpoch(const LocalDateTime& time) {
  tm local{};
  local.tm_year = time.Year - 1900;
  local.tm_mon = time.Month - 1;
  local.tm_mday = time.Day;
  local.tm_hour = time.Hour;
  local.tm_min = time.Minute;
  local.tm_sec = time.Second;
  local.tm_isdst = -1;  // as the zone has it on that day
  return static_cast<std::int64_t>(mktime(&local));
}

std::ostream& operator<<(std::ostream& out, const LocalDateTime& time) {
  // Unlike setw, the fill character stays set on the stream, so the caller's is put back at the
  // end.
  const char fill = out.fill('0');
  out << std::setw(4) << time.Year << '-' << std::setw(2) << time.Month << '-' << std::setw(2) << time.Day
      << ' ' << std::setw(2) << time.Hour << ':' << std::setw(2) << time.Minute << ':' << std::setw(2)
      << time.Second << '.' << std::setw(2) << time.Hundredths;
  out.fill(fill);
  return out;
}

}  // namespace morvak::support
