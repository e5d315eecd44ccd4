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

std::optional<TDate> parseDate(std::string_view text) {
  const auto numbers = parseTriple(text, '-');
  if (!numbers || text.find('-') != 4) return {};
  const auto [y, m, d] = *numbers;
  const TDate date = year(y) / m / d;
  if (m > 12 || d > 31 || !date.ok()) return {};
  return date;
}

std::optional<TTime> parseTime(std::string_view text) {
  const std::size_t point = std::min(text.find('.'), text.size());
  const auto numbers = parseTriple(text.substr(0, point), ':');
  std::string fraction(text.substr(std::min(point + 1, text.size())));
  if (!numbers || !allDigits(fraction)) return {};
  const auto [h, m, s] = *numbers;
  if (h > 24 || m > 59 || s > 59) return {};
  fraction.resize(fractionDigits, '0');
  return hours(h) + minutes(m) + seconds(s) + microseconds(std::stoi(fraction));
}

std::optional<TDateTime> parseDateTime(std::string_view text) {
  const std::size_t blank = text.find_first_of(" T");
  const auto date = parseDate(text.substr(0, blank));
  const auto time = blank == std::string_view::npos ? TTime::zero() : parseTime(text.substr(blank + 1));
  if (!date || !time) return {};
  return local_days(*date) + *time;
}

namespace {

std::string_view withoutPadding(std::string_view text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

}  // namespace

std::optional<TDate> parsePaddedDate(std::string_view text) { return parseDate(withoutPadding(text)); }

std::optional<TDateTime> parsePaddedDateTime(std::string_view text) {
  const std::string_view written = withoutPadding(text);
  if (written.find('T') != std::string_view::npos) return {};
  return parseDateTime(written);
}

}  // namespace host
