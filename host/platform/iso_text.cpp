#include "platform/iso_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "host/text.h"

namespace host {
namespace {

using namespace std::chrono;

constexpr std::size_t fractionDigits = 6;

std::string padded(std::int64_t number, std::size_t width) {
  const std::string digits = std::to_string(number);
  return std::string(width - std::min(width, digits.size()), '0') + digits;
}

bool allDigits(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return {};
  return number;
}

/// Three short unsigned numbers between separators.
std::optional<std::array<int, 3>> parseTriple(std::string_view text, char separator) {
  const auto parts = Split(text, separator);
  std::array<int, 3> numbers{};
  if (parts.size() != numbers.size()) return {};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (parts[i].empty() || parts[i].size() > 4 || !allDigits(parts[i])) return {};
    numbers[i] = std::stoi(parts[i]);
  }
  return numbers;
}

std::string_view withoutTrailingZeros(std::string_view fraction) {
  return fraction.substr(0, fraction.find_last_not_of('0') + 1);
}

/// The blanks that both servers' casts take before and after a day or a time: Firebird takes no other.
constexpr std::string_view blanks = " \t";

std::string_view withoutBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

/// How a server's cast reads a time of day: up to which hour, to how many places of a second, with how many digits at
/// most in an hour, a minute or a second; and what may stand between a day and its time, besides the blanks after it.
struct Reading {
  int lastHour;
  std::size_t places;
  std::size_t digits;
  std::string_view between;
};

/// As the servers write a time: a day's end may be 24:00:00 (PostgreSQL's next day), with up to six places; a T or
/// blanks between the day and the time.
constexpr Reading anyServer{.lastHour = 24, .places = fractionDigits, .digits = 4, .between = "T \t"};
/// Firebird's cast reads no hour 24, no more than four places of a second, no part of three digits, and no T.
constexpr Reading firebirds{.lastHour = 23, .places = 4, .digits = 2, .between = blanks};

/// Neither server reads a year 0 (nor one before it).
std::optional<TDate> dateRead(std::string_view text) {
  const auto numbers = parseTriple(text, '-');
  if (!numbers || text.find('-') != 4) return {};
  const auto [y, m, d] = *numbers;
  const TDate date = year(y) / m / d;
  if (y < 1 || m > 12 || d > 31 || !date.ok()) return {};
  return date;
}

/// Hours and minutes, and seconds with their fraction where they are: both servers read 10:30 as 10:30:00. A fraction
/// after minutes alone PostgreSQL reads as minutes and seconds, 10:30.5 as 00:10:30.5, and Firebird not at all.
std::optional<TTime> timeRead(std::string_view text, const Reading& reading) {
  const std::size_t point = std::min(text.find('.'), text.size());
  const auto parts = Split(text.substr(0, point), ':');
  std::string fraction(text.substr(std::min(point + 1, text.size())));
  if ((parts.size() != 2 && parts.size() != 3) || (parts.size() == 2 && point < text.size())) return {};
  std::array<int, 3> numbers{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].empty() || parts[i].size() > reading.digits || !allDigits(parts[i])) return {};
    numbers.at(i) = std::stoi(parts[i]);
  }
  if (!allDigits(fraction) || fraction.size() > reading.places) return {};
  const auto [h, m, s] = numbers;
  if (h > reading.lastHour || m > 59 || s > 59) return {};
  fraction.resize(fractionDigits, '0');
  return hours(h) + minutes(m) + seconds(s) + microseconds(std::stoi(fraction));
}

/// A day alone, or a day and a time with one of the reading's `between` between them, and any blanks after it: both
/// servers read 2021-07-14  10:30:00 as 2021-07-14 10:30:00.
std::optional<TDateTime> dateTimeRead(std::string_view text, const Reading& reading) {
  const std::size_t blank = text.find_first_of(reading.between);
  const auto date = dateRead(text.substr(0, blank));
  std::optional<TTime> time = TTime::zero();
  if (blank != std::string_view::npos) {
    const std::string_view rest = text.substr(blank + 1);
    time = timeRead(rest.substr(std::min(rest.find_first_not_of(blanks), rest.size())), reading);
  }
  if (!date || !time) return {};
  return local_days(*date) + *time;
}

}  // namespace

std::string isoText(TDate date) {
  return padded(static_cast<int>(date.year()), 4) + '-' + padded(static_cast<unsigned>(date.month()), 2) + '-' +
         padded(static_cast<unsigned>(date.day()), 2);
}

std::string isoText(TTime time) {
  const hh_mm_ss clock(time);
  std::string text = padded(clock.hours().count(), 2) + ':' + padded(clock.minutes().count(), 2) + ':' +
                     padded(clock.seconds().count(), 2);
  if (clock.subseconds().count() != 0) {
    text += '.';
    text += withoutTrailingZeros(padded(clock.subseconds().count(), fractionDigits));
  }
  return text;
}

std::string isoText(TDateTime moment) { return isoText(DateOf(moment)) + ' ' + isoText(TimeOf(moment)); }

std::string isoText(double number) {
  // A plain literal may have 18 digits on Firebird; what needs more is written with an exponent.
  std::array<char, 32> buffer{};
  auto written = std::to_chars(buffer.data(), buffer.data() + 19, number, std::chars_format::fixed);
  if (written.ec != std::errc()) {
    written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number, std::chars_format::scientific);
  }
  return {buffer.data(), written.ptr};
}

std::string hexText(std::string_view bytes) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  std::string text;
  for (unsigned char byte : bytes) text += {digits[byte / 16], digits[byte % 16]};
  return text;
}

std::optional<std::int64_t> parseInteger(std::string_view text) { return parseNumber<std::int64_t>(text); }

std::optional<double> parseDouble(std::string_view text) { return parseNumber<double>(text); }

std::optional<Decimal> parseDecimal(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  const std::size_t point = std::min(text.find('.'), text.size());
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = text.substr(std::min(point + 1, text.size()));
  if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction)) return {};

  whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
  fraction = withoutTrailingZeros(fraction);
  std::string digits = negative && !(whole.empty() && fraction.empty()) ? "-" : "";
  digits += whole.empty() ? "0" : whole;
  if (!fraction.empty()) digits.append(".").append(fraction);
  return Decimal{digits};
}

Variant parseExact(std::string_view text) {
  if (const auto integer = parseInteger(text)) return *integer;
  return Decimal{std::string(text)};
}

std::optional<TDate> parseDate(std::string_view text) { return dateRead(withoutBlanks(text)); }

std::optional<TTime> parseTime(std::string_view text) { return timeRead(withoutBlanks(text), anyServer); }

std::optional<TDateTime> parseDateTime(std::string_view text) { return dateTimeRead(withoutBlanks(text), anyServer); }

std::optional<TDateTime> parseDateTimeAsTheServerReadsIt(std::string_view text, bool onFirebird) {
  return onFirebird ? dateTimeRead(withoutBlanks(text), firebirds) : parseDateTime(text);
}

std::optional<TDate> parseDateAsTheServerCastsIt(std::string_view text, bool onFirebird) {
  if (onFirebird) return parseDate(text);
  const std::string_view written = withoutBlanks(text);
  const auto moment = dateTimeRead(written, anyServer);
  const auto day = dateRead(written.substr(0, written.find_first_of(anyServer.between)));
  // 24:00:00 is the next day's first moment, which the cast would take for the day written.
  if (!moment || TimeOf(*moment) != TTime::zero() || DateOf(*moment) != day) return {};
  return day;
}

}  // namespace host
