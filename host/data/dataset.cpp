#include "host/dataset.h"

#include <algorithm>

#include "host/error.h"
#include "host/text.h"

namespace {

std::size_t fieldIndex(const std::vector<std::string>& names, std::string_view name) {
  auto found = std::ranges::find(names, name);
  if (found == names.end()) found = std::ranges::find(names, UpperCase(Trim(name)));
  if (found == names.end()) throw Exception(Format("the query gives no field %s", name));
  return found - names.begin();
}

}  // namespace

Registro::Registro(std::shared_ptr<const std::vector<std::string>> names, std::vector<Variant> values)
    : names_(std::move(names)), values_(std::move(values)) {}

const Variant& Registro::FieldByName(std::string_view name) const { return values_.at(fieldIndex(*names_, name)); }

TnClientDataSet::TnClientDataSet(const std::vector<std::string>& fieldNames) {
  std::vector<std::string> names(fieldNames.size());
  std::ranges::transform(fieldNames, names.begin(), UpperCase);
  names_ = std::make_shared<const std::vector<std::string>>(std::move(names));
}

void TnClientDataSet::Append(std::vector<Variant> values) { rows_.emplace_back(names_, std::move(values)); }

const Registro& TnClientDataSet::First() const {
  if (IsEmpty()) throw Exception("the query gave no row");
  return rows_.front();
}

const Registro& TnClientDataSet::Last() const { return IsEmpty() ? First() : rows_.back(); }

void TnClientDataSet::SetIndexFieldNames(std::string_view fields) {
  sortFields_.clear();
  for (const std::string& name : Split(fields, ';')) sortFields_.push_back(fieldIndex(*names_, name));
  std::ranges::stable_sort(rows_, [&](const Registro& left, const Registro& right) {
    for (std::size_t field : sortFields_) {
      if (const auto order = left.Fields()[field] <=> right.Fields()[field]; std::is_neq(order))
        return std::is_lt(order);
    }
    return false;
  });
}

std::span<const Registro> TnClientDataSet::FindKey(const std::vector<Variant>& key) const {
  if (key.size() > sortFields_.size()) throw Exception("the key has more values than the rows are sorted by");
  const auto compare = [&](const Registro& row) {
    for (std::size_t i = 0; i < key.size(); ++i) {
      if (const auto order = row.Fields()[sortFields_[i]] <=> key[i]; std::is_neq(order)) return order;
    }
    return std::weak_ordering::equivalent;
  };
  const auto first = std::ranges::partition_point(rows_, [&](const Registro& row) { return std::is_lt(compare(row)); });
  return {first,
          std::partition_point(first, rows_.end(), [&](const Registro& row) { return std::is_eq(compare(row)); })};
}
