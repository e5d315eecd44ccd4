/*
 * Keeps the rows of a query result as packed bytes and turns them back into values when a row is
 * asked for. `Append` packs the values with `put`, `Rows` holds the bytes and moves them to a
 * temporary file in blocks, and `Row` unpacks them with `Reader` into a `Registro`, which finds
 * its values by field name. Sorting leaves the stored rows where they are: `SetIndexFieldNames`
 * copies the sort fields into separate keys and orders a list of row numbers. `FindKey` searches
 * that list, so a key with values needs a sort first.
 */
#include "host/dataset.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

#include "data/reserved_words.h"
#include "host/error.h"
#include "host/text.h"

namespace {

/// A name without its quotes, in capitals, as a field that only quotes reach was found by before it kept them.
std::string unquotedCapitals(std::string_view name) {
  // A lone quote both starts and ends the name, so the length is checked before two characters are
  // cut off.
  if (name.size() < 2 || !name.starts_with('"') || !name.ends_with('"')) return UpperCase(name);
  return UpperCase(StringReplace(name.substr(1, name.size() - 2), "\"\"", "\""));
}

// Tries the name as given, then trimmed in capitals, and last against the quoted fields without
// regard to case. So ` nome ` finds NOME, and `data` finds a field kept as `"Data"` where no plain
// DATA exists. Of several fields that match in one attempt, the first wins.
std::size_t fieldIndex(const std::vector<std::string>& names, std::string_view name) {
  auto found = std::ranges::find(names, name);
  if (found == names.end()) found = std::ranges::find(names, UpperCase(Trim(name)));
  if (found == names.end()) {
    const std::string sought = unquotedCapitals(Trim(name));
    found = std::ranges::find_if(
        names, [&](const std::string& given) { return given.starts_with('"') && unquotedCapitals(given) == sought; });
  }
  if (found == names.end()) throw Exception(Format("the query gives no field %s", name));
  return found - names.begin();
}

// A row is packed as its number of values and then each value: a tag and what the tag needs. Numbers are written in
// as few bytes as they need, texts by their length and bytes.

enum class Tag : char { Null, Integer, Float, Decimal, Text, Bytes, Date, Time, Moment, Expression };

// Seven bits go in a byte, the lowest first, and the high bit says that more follow: 300 becomes
// 0xAC 0x02, and a number below 128 takes one byte.
void putNumber(std::string& out, std::uint64_t number) {
  while (number >= 0x80) {
    // The cast keeps the low eight bits. The eighth is overwritten by the mark, but is not lost,
    // since the shift by seven brings it into the next byte.
    out += static_cast<char>(number | 0x80);
    number >>= 7;
  }
  out += static_cast<char>(number);
}

// The sign moves to the lowest bit, so that small negative numbers stay short as well: 0, -1, 1,
// -2 are written as 0, 1, 2, 3.
void putSigned(std::string& out, std::int64_t number) {
  putNumber(out, (static_cast<std::uint64_t>(number) << 1) ^ static_cast<std::uint64_t>(number >> 63));
}

void putText(std::string& out, std::string_view text) {
  putNumber(out, text.size());
  out += text;
}

template <typename... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};
template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

// `Reader::value` must read back exactly what is written here for each tag; a change to one needs
// the same change in the other.
void put(std::string& out, const Variant& value) {
  const auto tagged = [&](Tag tag) -> std::string& {
    out += static_cast<char>(tag);
    return out;
  };
  std::visit(
      Overloaded{
          [&](std::monostate) { tagged(Tag::Null); },
          [&](std::int64_t number) { putSigned(tagged(Tag::Integer), number); },
          [&](double number) { tagged(Tag::Float).append(reinterpret_cast<const char*>(&number), sizeof number); },
          [&](const Decimal& number) { putText(tagged(Tag::Decimal), number.digits); },
          [&](const std::string& text) { putText(tagged(Tag::Text), text); },
          [&](const Bytes& bytes) { putText(tagged(Tag::Bytes), bytes.data); },
          [&](const TDate& date) {
            // By its parts, since a day that is no valid date still comes back as it was.
            putSigned(tagged(Tag::Date), static_cast<int>(date.year()));
            out += static_cast<char>(static_cast<unsigned>(date.month()));
            out += static_cast<char>(static_cast<unsigned>(date.day()));
          },
          [&](const TTime& time) { putSigned(tagged(Tag::Time), time.count()); },
          [&](const TDateTime& moment) { putSigned(tagged(Tag::Moment), moment.time_since_epoch().count()); },
          [&](const Expressao& expression) { putText(tagged(Tag::Expression), expression.sql); },
      },
      value.Held());
}

/// Reads what `put` wrote, from the front of a packed row.
class Reader {
 public:
  explicit Reader(std::string_view packed) : rest_(packed) {}

  // The reverse of `putNumber`: 0xAC 0x02 gives 0x2C, then 2 shifted by seven, together 44 + 256 =
  // 300.
  std::uint64_t number() {
    std::uint64_t number = 0;
    for (int shift = 0;; shift += 7) {
      const auto byte = static_cast<unsigned char>(take(1)[0]);
      number |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if (byte < 0x80) return number;
    }
  }

  // The lowest bit is the sign: 3 gives 1 ^ -1 = -2, and 2 gives 1 ^ 0 = 1.
  std::int64_t signedNumber() {
    const std::uint64_t number = this->number();
    return static_cast<std::int64_t>(number >> 1) ^ -static_cast<std::int64_t>(number & 1);
  }

  // The view points into the packed row, so it lasts no longer than the bytes given to the reader.
  std::string_view text() { return take(number()); }

  Tag tag() { return static_cast<Tag>(take(1)[0]); }

  Variant value() {
    switch (tag()) {
      case Tag::Null: return {};
      case Tag::Integer: return signedNumber();
      case Tag::Float: {
        double number = 0;
        // Copied byte by byte, as the number may stand at any offset in the row, where a double
        // could not be read directly.
        std::memcpy(&number, take(sizeof number).data(), sizeof number);
        return number;
      }
      case Tag::Decimal: return Decimal{std::string(text())};
      case Tag::Text: return text();
      case Tag::Bytes: return Bytes{std::string(text())};
      case Tag::Date: {
        const auto year = static_cast<int>(signedNumber());
        const std::string_view monthAndDay = take(2);
        return TDate{std::chrono::year(year), std::chrono::month(static_cast<unsigned char>(monthAndDay[0])),
                     std::chrono::day(static_cast<unsigned char>(monthAndDay[1]))};
      }
      case Tag::Time: return TTime(signedNumber());
      case Tag::Moment: return TDateTime(TTime(signedNumber()));
      case Tag::Expression: return Expressao{std::string(text())};
    }
    // Reached when the tag byte is none of the known tags.
    throw Exception("a stored query row is damaged");
  }

  /// Passes over one value and gives its packed form.
  std::string_view skip() {
    // The value is read just to learn where it ends. What is returned still begins with the tag,
    // so it can be copied into a sort key or given to `comparePacked` as it is.
    const std::string_view start = rest_;
    value();
    return start.substr(0, start.size() - rest_.size());
  }

 private:
  std::string_view take(std::size_t size) {
    // The reader's other methods get their bytes through here, so a row that is cut short ends in
    // this exception and not in a read past its end.
    if (size > rest_.size()) throw Exception("a stored query row is damaged");
    const std::string_view taken = rest_.substr(0, size);
    rest_.remove_prefix(size);
    return taken;
  }

  std::string_view rest_;
};

/// Compares two packed values as `Variant` does; whole numbers and texts without making values.
std::weak_ordering comparePacked(std::string_view left, std::string_view right) {
  // Values of different tags, such as an integer and a float, have no common packed form to
  // compare and go to the comparison of `Variant` below.
  if (!left.empty() && !right.empty() && left[0] == right[0]) {
    Reader leftReader(left.substr(1));
    Reader rightReader(right.substr(1));
    switch (static_cast<Tag>(left[0])) {
      case Tag::Null: return std::weak_ordering::equivalent;
      case Tag::Integer: return leftReader.signedNumber() <=> rightReader.signedNumber();
      case Tag::Text: return leftReader.text() <=> rightReader.text();
      default: break;
    }
  }
  return Reader(left).value() <=> Reader(right).value();
}

}  // namespace

/// The packed rows of one result, the later ones in a temporary file once they outgrow memory.
class TnClientDataSet::Rows {
 public:
  Rows() = default;
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;
  // The file has no name left by now, so closing it also gives its space back.
  ~Rows() {
    if (file_ >= 0) ::close(file_);
  }

  std::size_t size() const { return starts_.size(); }

  void append(std::string_view row) {
    // The start is noted before `end_` moves: with rows of 10 and 5 bytes, `starts_` holds 0 and
    // 10, and `end_` is 15.
    starts_.push_back(end_);
    tail_ += row;
    end_ += row.size();
    if (tail_.size() >= inMemory) spill();
  }

  /// The packed row, good until the next call. `sequential` reads ahead for the rows that follow it.
  std::string_view row(std::size_t index, bool sequential) const {
    // An index past the last row throws here, before any offset is used.
    const std::uint64_t start = starts_.at(index);
    const std::uint64_t end = index + 1 < starts_.size() ? starts_[index + 1] : end_;
    // A spill takes the whole tail, so a row lies either wholly in the file or wholly in memory,
    // never across the two.
    if (start >= spilled_) return std::string_view(tail_).substr(start - spilled_, end - start);
    if (start < windowStart_ || end > windowStart_ + window_.size()) {
      // Reads at least the row itself and, in sequence, up to 256 KiB, but not past what the file
      // holds. A row of 100 bytes at the start of a 4 MiB file fills the window with 256 KiB, and
      // the rows after it are served from there.
      const std::uint64_t size =
          sequential ? std::min(std::max(end - start, readAhead), spilled_ - start) : end - start;
      window_.resize(size);
      readAt(start, window_);
      windowStart_ = start;
    }
    return std::string_view(window_).substr(start - windowStart_, end - start);
  }

 private:
  static constexpr std::uint64_t inMemory = 4 << 20;
  static constexpr std::uint64_t readAhead = 256 << 10;

  // Writes the tail behind what the file already holds. `spilled_` moves and the tail is emptied
  // only after the last byte is written, so the offsets still fit when a write throws.
  void spill() {
    if (file_ < 0) file_ = temporaryFile();
    for (std::size_t written = 0; written < tail_.size();) {
      const ssize_t done =
          ::pwrite(file_, tail_.data() + written, tail_.size() - written, static_cast<off_t>(spilled_ + written));
      // A signal cut the call short before it wrote anything, so the same piece is tried again. A
      // partial write goes on from where it stopped.
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) throw Exception(Format("cannot keep a large query result on disk: %s", std::strerror(errno)));
      written += static_cast<std::size_t>(done);
    }
    spilled_ += tail_.size();
    tail_.clear();
  }

  void readAt(std::uint64_t offset, std::string& into) const {
    for (std::size_t read = 0; read < into.size();) {
      const ssize_t done = ::pread(file_, into.data() + read, into.size() - read, static_cast<off_t>(offset + read));
      if (done < 0 && errno == EINTR) continue;
      // Zero bytes mean that the file ends before the row does, which is an error too; without
      // this the loop would not end.
      if (done <= 0) throw Exception(Format("cannot read back a large query result: %s", std::strerror(errno)));
      read += static_cast<std::size_t>(done);
    }
  }

  /// Nameless from the start where the file system allows, else removed at once: nothing is left behind, even by a
  /// killed process, and no one else can open it.
  static int temporaryFile() {
    std::error_code missing;
    const std::string folder = std::filesystem::temp_directory_path(missing).string();
    if (missing)
      throw Exception(Format("cannot find the temporary folder for a large query result: %s", missing.message()));
    // `O_EXCL` together with `O_TMPFILE` keeps the file from being given a name later.
    const int file = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (file >= 0) return file;
    // Not `const`, as `mkostemp` writes the name it chose over the six X's.
    std::string path = folder + "/dbmig-rows-XXXXXX";
    const int named = ::mkostemp(path.data(), O_CLOEXEC);
    if (named < 0)
      throw Exception(Format("cannot create a file in %s for a large query result: %s", folder, std::strerror(errno)));
    ::unlink(path.c_str());
    return named;
  }

  // Offsets count through all the packed bytes, those in the file first and the tail after them,
  // so `end_` equals `spilled_` plus the size of `tail_`.
  std::vector<std::uint64_t> starts_;
  std::uint64_t end_ = 0;
  /// The rows from `spilled_` on, which are not in the file yet.
  std::string tail_;
  std::uint64_t spilled_ = 0;
  int file_ = -1;
  // The piece of the file read last. Reading a row changes it although `row` is const, and copies
  // of a dataset share it, so two threads must not read the same rows at once.
  mutable std::string window_;
  mutable std::uint64_t windowStart_ = 0;
};

Registro::Registro(std::shared_ptr<const std::vector<std::string>> names, std::vector<Variant> values)
    : names_(std::move(names)), values_(std::move(values)) {}

// A row may hold fewer values than there are names; asking for one it lacks throws.
const Variant& Registro::FieldByName(std::string_view name) const { return values_.at(fieldIndex(*names_, name)); }

// Gives a name in capitals where it can be written without quotes, else in quotes with its case
// kept. With `PlainNames::Capitals`, NOME stays NOME and Nome becomes `"Nome"`; with
// `PlainNames::SmallLetters`, nome becomes NOME. A reserved word is quoted, and an empty name
// stays empty.
std::string writtenFieldName(std::string_view name, PlainNames plain) {
  const auto letter = [&](char c) {
    return plain == PlainNames::Capitals ? c >= 'A' && c <= 'Z' : c >= 'a' && c <= 'z';
  };
  const auto within = [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$'; };
  // A digit or `$` may follow but not begin a plain name, and an underscore may begin one only
  // among small letters.
  const bool reached = !name.empty() && (letter(name[0]) || (plain == PlainNames::SmallLetters && name[0] == '_')) &&
                       std::ranges::all_of(name, within);
  if ((reached && !reservedWord(name, plain)) || name.empty()) return UpperCase(name);
  return '"' + StringReplace(name, "\"", "\"\"") + '"';
}

// Unquoted names are kept in capitals, as `fieldIndex` relies on when it looks for a name in
// capitals; quoted ones keep their case.
TnClientDataSet::TnClientDataSet(const std::vector<std::string>& fieldNames) : rows_(std::make_shared<Rows>()) {
  std::vector<std::string> names(fieldNames.size());
  std::ranges::transform(fieldNames, names.begin(),
                         [](const std::string& name) { return name.starts_with('"') ? name : UpperCase(name); });
  names_ = std::make_shared<const std::vector<std::string>>(std::move(names));
}

// A copy shares the rows until one of the two gets another.
TnClientDataSet::TnClientDataSet(const TnClientDataSet& other) = default;
TnClientDataSet::TnClientDataSet(TnClientDataSet&& other) noexcept = default;
TnClientDataSet& TnClientDataSet::operator=(const TnClientDataSet& other) = default;
TnClientDataSet& TnClientDataSet::operator=(TnClientDataSet&& other) noexcept = default;
TnClientDataSet::~TnClientDataSet() = default;

void TnClientDataSet::Append(const std::vector<Variant>& values) {
  // A result that was moved from has no rows of its own, as an emptied vector.
  if (rows_.use_count() != 1) {
    auto own = std::make_shared<Rows>();
    // Copied in stored order, not in sorted order, so the row numbers in `order_` and the places
    // of the sort keys still fit the new rows.
    for (std::size_t row = 0; row < RecordCount(); ++row) own->append(rows_->row(row, true));
    rows_ = std::move(own);
  }
  std::string packed;
  putNumber(packed, values.size());
  for (const Variant& value : values) put(packed, value);
  if (!sortFields_.empty()) {
    if (rows_->size() >= std::numeric_limits<std::uint32_t>::max())
      throw Exception("a sorted result has too many rows");
    // The number of the new row is the count before it is stored, so this must come before
    // `rows_->append`. The row goes to the end of the order, whatever its key.
    order_.push_back(static_cast<std::uint32_t>(rows_->size()));
    addSortKey(packed);
  }
  rows_->append(packed);
  changed();
}

// A dataset that was moved from has no `rows_` and counts as empty.
std::size_t TnClientDataSet::RecordCount() const { return rows_ ? rows_->size() : 0; }

Registro TnClientDataSet::Row(std::size_t position) const {
  // Reading ahead pays only while positions follow the stored order; once sorted, neighbours may
  // lie far apart in the file.
  Reader reader(rows_->row(stored(position), order_.empty()));
  std::vector<Variant> values(reader.number());
  for (Variant& value : values) value = reader.value();
  return {names_, std::move(values)};
}

// The row is unpacked on the first call and kept. The reference is good until an `Append` or a
// sort drops it through `changed`.
const Registro& TnClientDataSet::First() const {
  if (IsEmpty()) throw Exception("the query gave no row");
  if (!first_) first_ = Row(0);
  return *first_;
}

const Registro& TnClientDataSet::Last() const {
  // `First` throws the exception for an empty result.
  if (IsEmpty()) return First();
  if (!last_) last_ = Row(RecordCount() - 1);
  return *last_;
}

void TnClientDataSet::changed() {
  first_.reset();
  last_.reset();
}

// The keys stand one behind another, by stored row number: with ends 3 and 8, row 1 has the five
// bytes from 3 on. The view is good until another key is added.
std::string_view TnClientDataSet::sortKey(std::size_t row) const {
  const std::uint64_t start = row == 0 ? 0 : sortKeyEnds_[row - 1];
  return std::string_view(sortKeys_).substr(start, sortKeyEnds_[row] - start);
}

// Must be called once for each row in stored order, since the place in `sortKeyEnds_` is the row
// number. The values vary in length, so all are passed over first and then copied in the order of
// the sort fields: sorted by `B;A`, a row with A = 7 and B = 'x' gets the key 'x', 7.
void TnClientDataSet::addSortKey(std::string_view row) {
  Reader reader(row);
  std::vector<std::string_view> values(reader.number());
  for (std::string_view& value : values) value = reader.skip();
  for (std::size_t field : sortFields_) {
    if (field < values.size()) {
      sortKeys_ += values[field];
    } else {
      // A row too short for the field counts as null there, so that each key has as many values as
      // there are sort fields.
      put(sortKeys_, Variant());
    }
  }
  sortKeyEnds_.push_back(sortKeys_.size());
}

void TnClientDataSet::SetIndexFieldNames(std::string_view fields) {
  sortFields_.clear();
  for (const std::string& name : Split(fields, ';')) sortFields_.push_back(fieldIndex(*names_, name));
  // `order_` holds row numbers in 32 bits.
  if (RecordCount() > std::numeric_limits<std::uint32_t>::max()) throw Exception("a result is too large to sort");
  sortKeys_.clear();
  sortKeyEnds_.clear();
  sortKeyEnds_.reserve(RecordCount());
  for (std::size_t row = 0; row < RecordCount(); ++row) addSortKey(rows_->row(row, true));
  // An order from an earlier sort is kept as the starting point. As the sort is stable, rows equal
  // in the new fields stay as the earlier sort left them.
  if (order_.empty()) {
    order_.resize(RecordCount());
    for (std::size_t row = 0; row < order_.size(); ++row) order_[row] = static_cast<std::uint32_t>(row);
  }
  std::ranges::stable_sort(order_, [&](std::uint32_t left, std::uint32_t right) {
    Reader leftKey(sortKey(left));
    Reader rightKey(sortKey(right));
    for (std::size_t field = 0; field < sortFields_.size(); ++field) {
      // The first field that differs decides; later ones count only among equals.
      if (const auto order = comparePacked(leftKey.skip(), rightKey.skip()); std::is_neq(order))
        return std::is_lt(order);
    }
    return false;
  });
  changed();
}

// Gives the rows whose leading sort fields equal the key, which may be shorter than the sort. With
// rows (1,1), (1,2), (2,1) sorted by both fields, the key 1 gives the first two.
std::vector<Registro> TnClientDataSet::FindKey(const std::vector<Variant>& key) const {
  if (key.size() > sortFields_.size()) throw Exception("the key has more values than the rows are sorted by");
  std::vector<Registro> found;
  // No value to look for: every row matches, as in a sorted result.
  if (sortFields_.empty()) {
    for (const Registro& row : *this) found.push_back(row);
    return found;
  }
  const auto compare = [&](std::uint32_t row) {
    Reader rowKey(sortKey(row));
    for (const Variant& value : key) {
      if (const auto order = rowKey.value() <=> value; std::is_neq(order)) return order;
    }
    return std::weak_ordering::equivalent;
  };
  // In sorted order the rows below the key come first, then the equal ones, then those above, so
  // two searches by halving find both ends of the equal run. No match leaves both ends at the same
  // place and the result empty.
  const auto first = std::ranges::partition_point(order_, [&](std::uint32_t row) { return std::is_lt(compare(row)); });
  const auto last =
      std::partition_point(first, order_.end(), [&](std::uint32_t row) { return std::is_eq(compare(row)); });
  // `Row` takes the position in the sorted order, not the stored number that `position` points to.
  for (auto position = first; position != last; ++position) found.push_back(Row(position - order_.begin()));
  return found;
}
