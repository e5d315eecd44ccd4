#pragma once

// Numbers, dates and bytes as text and back, the same in every locale. Parsing takes the whole text or nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace host {

std::string isoText(TDate date);
/// "08:30:00", with a fraction only when there is one.
std::string isoText(TTime time);
std::string isoText(TDateTime moment);
/// The shortest text that reads back as the same number; a whole number has no point.
std::string isoText(double number);
std::string hexText(std::string_view bytes);

std::optional<std::int64_t> parseInteger(std::string_view text);
std::optional<double> parseDouble(std::string_view text);
/// Digits with an optional sign and point. Leading zeros and the fraction's trailing zeros are dropped.
std::optional<Decimal> parseDecimal(std::string_view text);
/// An exact number as a server writes it: an integer where it has no point and fits, else a decimal.
Variant parseExact(std::string_view text);
/// A day, a time of day or a moment written in a text as both servers' casts read one, and as the host reads it from a
/// text wherever it does: blanks and tabs may stand before and after it, the year is from 1, a time may stop at its
/// minutes (10:30), a day's end may be 24:00:00 (the next day's first moment) and a second may have up to six places.
std::optional<TDate> parseDate(std::string_view text);
std::optional<TTime> parseTime(std::string_view text);
/// A day alone is its midnight; blanks, or a T, stand between the day and the time.
std::optional<TDateTime> parseDateTime(std::string_view text);
/// A moment in a text as the server reads it there: on PostgreSQL as `parseDateTime`; on Firebird with blanks alone
/// between the day and the time, hours to 23, parts of two digits at most and at most four places of a second, where
/// its cast refuses the rest.
std::optional<TDateTime> parseDateTimeAsTheServerReadsIt(std::string_view text, bool onFirebird);
/// A day in a text as the server's cast to a day keeps it: on Firebird a day alone, where its cast refuses a time; on
/// PostgreSQL also a day at its midnight (2021-07-14 00:00, 2021-07-14T00:00:00.000), whose cast drops the time.
/// Nothing for a day at another time or at 24:00, which the cast would change, nor for one with a zone, which the
/// cast drops as well, keeping the day of the place written rather than of the session's clock.
std::optional<TDate> parseDateAsTheServerCastsIt(std::string_view text, bool onFirebird);

}  // namespace host
