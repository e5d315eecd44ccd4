#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/variant.h"

/// How a server keeps a name that a statement writes without quotes.
enum class PlainNames { Capitals, SmallLetters };

/// A field's name as the server gives it, the way a statement must write it: in capitals where the name is one that a
/// name written without quotes reaches, else in quotes, as the server holds it ("Obs do cliente").
std::string writtenFieldName(std::string_view name, PlainNames plain);

/// One row of a query result. It stays good after its result is gone.
class Registro {
 public:
  Registro(std::shared_ptr<const std::vector<std::string>> names, std::vector<Variant> values);

  /// The name's case does not matter, and a field that only quotes reach is also found by its name without them; a
  /// field that the query does not give raises.
  const Variant& FieldByName(std::string_view name) const;
  const Variant& operator[](std::string_view name) const { return FieldByName(name); }

  /// The values in the order of the select list.
  const std::vector<Variant>& Fields() const { return values_; }

 private:
  std::shared_ptr<const std::vector<std::string>> names_;
  std::vector<Variant> values_;
};

/// A query result, fetched whole: it holds nothing on the server, so any statement may run while it is read, and it
/// shows the rows as they were when it was fetched.
///
///     for (const Registro& empresa : ExecutarSQL("select CODIGOEMPRESA from EMPRESA")) {
///       Usar(empresa["CODIGOEMPRESA"].AsInteger());
///     }
///
/// The rows are kept packed, and those beyond a few megabytes in a private temporary file that no other process can
/// open and that goes with the result or the process. Each row read is made afresh, so hold the `Registro`, not a
/// reference into a result's iterator.
class TnClientDataSet {
 public:
  class Rows;

  /// Walks the rows in their current order; a row is read when the iterator is dereferenced.
  class Iterator {
   public:
    using iterator_concept = std::forward_iterator_tag;
    using iterator_category = std::input_iterator_tag;
    using value_type = Registro;
    using difference_type = std::ptrdiff_t;
    using reference = Registro;

    Iterator() = default;
    Iterator(const TnClientDataSet* rows, std::size_t position) : rows_(rows), position_(position) {}

    Registro operator*() const { return rows_->Row(position_); }
    Iterator& operator++() {
      ++position_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++position_;
      return before;
    }
    friend bool operator==(const Iterator& left, const Iterator& right) { return left.position_ == right.position_; }

   private:
    const TnClientDataSet* rows_ = nullptr;
    std::size_t position_ = 0;
  };

  explicit TnClientDataSet(const std::vector<std::string>& fieldNames = {});
  TnClientDataSet(const TnClientDataSet& other);
  TnClientDataSet(TnClientDataSet&& other) noexcept;
  TnClientDataSet& operator=(const TnClientDataSet& other);
  TnClientDataSet& operator=(TnClientDataSet&& other) noexcept;
  ~TnClientDataSet();

  void Append(const std::vector<Variant>& values);

  /// As a statement must write them: in upper case, or in quotes where only quotes reach the field (a name given in
  /// quotes is kept as it is).
  const std::vector<std::string>& FieldNames() const { return *names_; }
  bool IsEmpty() const { return RecordCount() == 0; }
  std::size_t RecordCount() const;
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, RecordCount()}; }

  /// The row at a position of the current order.
  Registro Row(std::size_t position) const;
  /// Both raise on an empty result. The row stays good until the result changes or goes.
  const Registro& First() const;
  const Registro& Last() const;

  /// Sorts the rows by the fields named, separated by semicolons. Rows that are alike keep their order. Only the
  /// sort fields are held in memory for it.
  void SetIndexFieldNames(std::string_view fields);
  /// The rows whose leading sort fields equal `key`, found by bisection; none when there is no such row.
  std::vector<Registro> FindKey(const std::vector<Variant>& key) const;

 private:
  std::size_t stored(std::size_t position) const { return order_.empty() ? position : order_[position]; }
  std::string_view sortKey(std::size_t row) const;
  void addSortKey(std::string_view row);
  void changed();

  std::shared_ptr<const std::vector<std::string>> names_;
  std::shared_ptr<Rows> rows_;
  std::vector<std::size_t> sortFields_;
  /// After a sort, the rows in their new order and the packed sort fields of each row, by its place in `rows_`.
  std::vector<std::uint32_t> order_;
  std::string sortKeys_;
  std::vector<std::uint64_t> sortKeyEnds_;
  mutable std::optional<Registro> first_;
  mutable std::optional<Registro> last_;
};
