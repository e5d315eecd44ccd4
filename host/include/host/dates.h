#pragma once

#include <chrono>
#include <string>
#include <string_view>

/// A day, written `2021y / 4 / 1`.
using TDate = std::chrono::year_month_day;
/// A time of day, counted from midnight.
using TTime = std::chrono::microseconds;
/// A day and a time on the local clock. The databases store no time zone.
using TDateTime = std::chrono::local_time<TTime>;

/// The end date of a period that has no end.
inline constexpr TDate SemDataFinal{std::chrono::year{2100}, std::chrono::December, std::chrono::day{31}};

TDateTime Now();
TDate DataAtual();

TDate DateOf(TDateTime moment);
TTime TimeOf(TDateTime moment);

/// "31/12/2021", as users read and write a day.
std::string DateToStr(TDate date);

/// Reads "31/12/2021" or "2021-12-31", whatever the locale. Raises for anything else, and for a day that does not
/// exist.
TDate ConvertStrToDate(std::string_view text);
