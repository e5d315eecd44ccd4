#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/variant.h"

/// One row of a query result. It stays good after its result is gone.
class Registro {
 public:
  Registro(std::shared_ptr<const std::vector<std::string>> names, std::vector<Variant> values);

  /// The name's case does not matter; a field that the query does not give raises.
  const Variant& FieldByName(std::string_view name) const;
  const Variant& operator[](std::string_view name) const { return FieldByName(name); }

  /// The values in the order of the select list.
  const std::vector<Variant>& Fields() const { return values_; }

 private:
  std::shared_ptr<const std::vector<std::string>> names_;
  std::vector<Variant> values_;
};

/// A query result, fetched whole: it holds nothing on the server, so any statement may run while it is read.
///
///     for (const Registro& empresa : ExecutarSQL("select CODIGOEMPRESA from EMPRESA")) {
///       Usar(empresa["CODIGOEMPRESA"].AsInteger());
///     }
class TnClientDataSet {
 public:
  explicit TnClientDataSet(const std::vector<std::string>& fieldNames = {});

  void Append(std::vector<Variant> values);

  /// In upper case.
  const std::vector<std::string>& FieldNames() const { return *names_; }
  bool IsEmpty() const { return rows_.empty(); }
  std::size_t RecordCount() const { return rows_.size(); }
  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }

  /// Both raise on an empty result.
  const Registro& First() const;
  const Registro& Last() const;

  /// Sorts the rows by the fields named, separated by semicolons. Rows that are alike keep their order.
  void SetIndexFieldNames(std::string_view fields);
  /// The rows whose leading sort fields equal `key`, found by bisection; none when there is no such row.
  std::span<const Registro> FindKey(const std::vector<Variant>& key) const;

 private:
  std::shared_ptr<const std::vector<std::string>> names_;
  std::vector<Registro> rows_;
  std::vector<std::size_t> sortFields_;
};
