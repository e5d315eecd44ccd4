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
std::optional<TDate> parseDate(std::string_view text);
std::optional<TTime> parseTime(std::string_view text);
/// A date alone is its midnight.
std::optional<TDateTime> parseDateTime(std::string_view text);
/// A day or a moment as a text column holds one that a server wrote: as `parseDate` and `parseDateTime` read it, with
/// the blanks that pad it at its end, as a char does, and a blank alone between the day and the time.
std::optional<TDate> parsePaddedDate(std::string_view text);
std::optional<TDateTime> parsePaddedDateTime(std::string_view text);

}  // namespace host
