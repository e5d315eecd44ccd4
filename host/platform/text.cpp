/*
 * Works on UTF-8 text byte by byte, without a locale: folding case, filling placeholders, cutting
 * and joining, and making controls visible. Changing case and comparing without case share one
 * rule per byte, which also needs the byte before it, so they agree on what counts as a letter.
 * Placeholder filling walks the format once and leaves the writing of each value to a function
 * from its caller. Malformed formats and release numbers end in an exception.
 */
#include "host/text.h"

#include <algorithm>

#include "host/error.h"
#include "platform/format.h"
#include "platform/iso_text.h"

namespace {

/// In ASCII, and in the Latin-1 letters that UTF-8 writes after the byte C3, the two cases lie 0x20 apart.
char foldedByte(char character, unsigned char previous, bool toUpper) {
  constexpr unsigned caseBit = 0x20;
  const auto byte = static_cast<unsigned char>(character);
  const unsigned upper = byte & ~caseBit;
  // After C3, capitals are 80 to 9E and small letters A0 to BE: é (C3 A9) becomes É (C3 89). 97 is
  // the multiplication sign, whose partner B7 is the division sign, so neither may change. 9F and
  // BF (ß and ÿ) fall outside the range, as their capitals are not 0x20 away.
  const bool letter = previous == 0xC3 ? upper >= 0x80 && upper <= 0x9E && upper != 0x97 : upper >= 'A' && upper <= 'Z';
  return letter ? static_cast<char>(toUpper ? upper : upper | caseBit) : character;
}

std::string foldCase(std::string_view text, bool toUpper) {
  std::string folded(text);
  unsigned char previous = 0;
  for (char& character : folded) {
    const auto byte = static_cast<unsigned char>(character);
    character = foldedByte(character, previous, toUpper);
    previous = byte;
  }
  return folded;
}

}  // namespace

std::string host::fillPlaceholders(std::string_view format, std::span<const Variant> values,
                                   void (*write)(std::string& text, const Variant& value)) {
  // Most statements of the chain are built here, so the values are written into the text in place.
  std::string text;
  text.reserve(format.size() + 16 * values.size());
  std::size_t next = 0;
  std::string_view rest = format;
  for (std::size_t percent = 0; (percent = rest.find('%')) != std::string_view::npos;) {
    text += rest.substr(0, percent);
    rest.remove_prefix(percent + 1);
    // Digits count as an index only with a colon after them. The index starts at 0 and moves the
    // running position too: "%1:s %s" writes values 1 and 2.
    if (const std::size_t colon = rest.find_first_not_of("0123456789");
        colon != 0 && colon < rest.size() && rest[colon] == ':') {
      next = std::stoul(std::string(rest.substr(0, colon)));
      rest.remove_prefix(colon + 1);
    }
    const char type = rest.empty() ? '\0' : rest.front();
    if (type == '%') {
      text += '%';
    } else if ((type == 's' || type == 'S' || type == 'd' || type == 'D') && next < values.size()) {
      const Variant& value = values[next++];
      if (type == 's' || type == 'S') {
        write(text, value);
      } else {
        // A null skips the conversion to an integer, so that `write` decides how it looks.
        write(text, value.IsNull() ? value : value.AsInteger());
      }
    } else {
      // A lone % at the end of the format gets here too, with '\0' as its type.
      throw Exception("bad placeholder or missing value in the format \"" + std::string(format) + '"');
    }
    rest.remove_prefix(1);
  }
  return text += rest;
}

std::string FormatValues(std::string_view format, std::initializer_list<Variant> values) {
  return host::fillPlaceholders(format, values, [](std::string& text, const Variant& value) {
    if (const auto* held = std::get_if<std::string>(&value.Held())) {
      text += *held;
    } else {
      text += value.AsString();
    }
  });
}

std::string UpperCase(std::string_view text) { return foldCase(text, true); }

// Asked of nearly every statement, so without a copy of either text. Folding keeps the length.
bool SameText(std::string_view left, std::string_view right) {
  if (left.size() != right.size()) return false;
  for (std::size_t place = 0; place < left.size(); ++place) {
    const auto before = [&](std::string_view text) {
      return place == 0 ? static_cast<unsigned char>(0) : static_cast<unsigned char>(text[place - 1]);
    };
    if (foldedByte(left[place], before(left), true) != foldedByte(right[place], before(right), true)) return false;
  }
  return true;
}

std::string LowerCase(std::string_view text) { return foldCase(text, false); }

std::string Trim(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

std::string StringReplace(std::string_view text, std::string_view from, std::string_view to) {
  std::string replaced;
  // An empty `from` leaves the text as it is. The search goes on behind each match and never
  // enters what was put in: replacing "aa" with "b" in "aaa" gives "ba".
  for (std::size_t found = 0; !from.empty() && (found = text.find(from)) != std::string_view::npos;) {
    replaced.append(text.substr(0, found)).append(to);
    text.remove_prefix(found + from.size());
  }
  return replaced += text;
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (std::size_t found = 0; (found = text.find(separator)) != std::string_view::npos;) {
    parts.emplace_back(text.substr(0, found));
    text.remove_prefix(found + 1);
  }
  // The rest is added even when empty, so there is one part more than separators, and an empty
  // text gives one empty part.
  parts.emplace_back(text);
  return parts;
}

std::string Join(const std::vector<std::string>& texts, std::string_view separator) {
  std::string joined;
  for (const std::string& text : texts) {
    // Compares addresses, not contents: an empty first text still gets its separator after it, and
    // a repeated text is not taken for the first.
    if (&text != texts.data()) joined += separator;
    joined += text;
  }
  return joined;
}

std::size_t CharLength(std::string_view text) {
  // Bytes of the form 10xxxxxx continue a character, so counting the others counts characters.
  return std::ranges::count_if(text, [](unsigned char byte) { return (byte & 0xC0U) != 0x80; });
}

std::string LeftChars(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t started = 0; end < text.size(); ++end) {
    // Stops where the character after the last wanted one begins, so none is cut in half: two
    // characters of "aéb" are its first three bytes.
    if ((static_cast<unsigned char>(text[end]) & 0xC0U) != 0x80 && started++ == count) break;
  }
  return std::string(text.substr(0, end));
}

std::string WithControlsShown(std::string_view text) {
  const auto hex = [](unsigned value, int digits) {
    constexpr std::string_view figures = "0123456789abcdef";
    std::string written(static_cast<std::size_t>(digits), '0');
    for (int at = digits - 1; at >= 0; --at, value >>= 4U)
      written[static_cast<std::size_t>(at)] = figures[value & 0xFU];
    return written;
  };
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0U;
    if (byte == '\n') {
      shown += "\\n";
    } else if (byte == '\r') {
      shown += "\\r";
    } else if (byte == '\t') {
      shown += "\\t";
    } else if (byte < 0x20U || byte == 0x7FU) {
      shown += "\\x" + hex(byte, 2);
    } else if (byte == 0xC2U && next >= 0x80U && next <= 0x9FU) {
      // A control of the second set, U+0080 to U+009F, which some terminals obey as an escape sequence.
      shown += "\\u" + hex(next, 4);
      ++at;
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown;
}

// Packs the parts with the first one highest: "2.5.9" with three parts gives 0x00020509. Fewer
// than four parts leave the top bytes zero, so results compare sensibly only for the same number
// of parts.
std::uint32_t VerStrToLongWord(std::string_view text, int parts) {
  const auto numbers = Split(text, '.');
  bool valid = std::ssize(numbers) == parts && parts <= 4;
  std::uint32_t packed = 0;
  for (const std::string& part : numbers) {
    // A part that is no number becomes -1 and fails the range check below.
    const std::int64_t number = host::parseInteger(part).value_or(-1);
    valid = valid && number >= 0 && number <= 0xFF;
    packed = packed << 8U | static_cast<std::uint8_t>(number);
  }
  if (!valid) throw Exception(Format("\"%s\" is not a release", text));
  return packed;
}
