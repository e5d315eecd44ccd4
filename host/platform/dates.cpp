#include "host/dates.h"

#include <cstdio>
#include <ctime>

#include "host/error.h"
#include "host/text.h"
#include "platform/iso_text.h"

using namespace std::chrono;

TDateTime Now() {
  const auto now = system_clock::now();
  const std::time_t clock = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&clock, &local);
  return TDateTime(floor<milliseconds>(now.time_since_epoch()) + seconds(local.tm_gmtoff));
}

TDate DataAtual() { return DateOf(Now()); }

TDate DateOf(TDateTime moment) { return TDate(floor<days>(moment)); }

TTime TimeOf(TDateTime moment) { return moment - floor<days>(moment); }

std::string DateToStr(TDate date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(date.day()),
                static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  return text;
}

TDate ConvertStrToDate(std::string_view text) {
  std::string iso = Trim(text);
  if (const auto parts = Split(iso, '/'); parts.size() == 3) iso = Join({parts[2], parts[1], parts[0]}, "-");
  if (const auto date = host::parseDate(iso)) return *date;
  throw Exception(Format("\"%s\" is not a date", text));
}
