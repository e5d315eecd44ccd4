#include "servers/firebird/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "host/dataset.h"
#include "host/text.h"

namespace host::firebird {
namespace {

std::string quoted(const std::string& name) { return "\"" + StringReplace(name, "\"", "\"\"") + "\""; }

/// An index of a table, with what the engine keeps of it.
struct Index {
  std::string name;
  bool unique = false;
  double selectivity = 0;  ///< One by the number of distinct keys, as last worked out; 0 for none or an empty table.
};

/// How many times more rows than its figures tell a table may hold before they are worked out again.
constexpr double grownBy = 4;
/// Figures worked out over as many rows tell the engine that a key picks few of them, as it does with more: the rows
/// of such a table are not counted, which would read the whole of a large one at every run.
constexpr double countedUpTo = 10000;

/// Whether the figures of a table's indices are far from its rows: some say it is empty where it holds a row, or a
/// unique index's (one by the rows, as they were then) tells a quarter of the rows that it holds now, or less. Reads
/// at most some forty thousand rows.
bool stale(TnSQLConnection& connection, const std::string& table, const std::vector<Index>& indices) {
  const bool saidEmpty = std::ranges::any_of(indices, [](const Index& index) { return index.selectivity <= 0; });
  double rowsThen = 0;
  for (const Index& index : indices) {
    if (index.unique && index.selectivity > 0) rowsThen = std::max(rowsThen, 1 / index.selectivity);
  }
  if (saidEmpty) return !connection.Query(Format("select first 1 1 as X from %s", quoted(table))).IsEmpty();
  if (rowsThen == 0 || rowsThen > countedUpTo) return false;
  const auto most = static_cast<std::int64_t>(std::ceil(rowsThen * grownBy)) + 1;
  return connection.Query(Format("select count(*) as N from (select first %d 1 as X from %s)", most, quoted(table)))
             .First()["N"]
             .AsInteger() >= most;
}

}  // namespace

void refreshIndexStatistics(TnSQLConnection& connection, const std::function<void(const std::string&)>& note) {
  if (connection.TipoCon() != TTipoCon::Firebird) return;
  std::map<std::string, std::vector<Index>> indicesOf;  ///< By table.
  for (const Registro& row :
       connection.Query("select trim(rdb$relation_name) as TABLE_NAME, trim(rdb$index_name) as NAME, "
                        "coalesce(rdb$unique_flag, 0) as UNIQUE_FLAG, coalesce(rdb$statistics, 0) as SELECTIVITY "
                        "from rdb$indices where coalesce(rdb$system_flag, 0) = 0 and "
                        "coalesce(rdb$index_inactive, 0) = 0 order by rdb$index_name")) {
    indicesOf[row["TABLE_NAME"].AsString()].push_back(
        {row["NAME"].AsString(), row["UNIQUE_FLAG"].AsInteger() == 1, row["SELECTIVITY"].AsFloat()});
  }
  if (indicesOf.empty()) return;
  // A trigger of the customer's at each transaction or change of the schema would run with this one, before the
  // checks of the first release have looked at what it does.
  if (!connection
           .Query("select 1 as X from rdb$triggers where coalesce(rdb$trigger_inactive, 0) = 0 and "
                  "(rdb$trigger_type between 8194 and 8196 or rdb$trigger_type >= 16384)")
           .IsEmpty()) {
    if (note) {
      note(
          "the statistics of the indices were left as they were: the database has triggers that run at each "
          "transaction or change of the schema");
    }
    return;
  }
  // One transaction: with forced writes each commit waits for the disk. A kill before its commit leaves the figures
  // as they were, and the next run works them out again. Each index takes a write of its own: those whose figures
  // still tell their table's rows are left as they are.
  connection.StartTransaction();
  try {
    for (const auto& [table, indices] : indicesOf) {
      if (!stale(connection, table, indices)) continue;
      for (const Index& index : indices) connection.ExecuteDirect("set statistics index " + quoted(index.name));
    }
    connection.Commit();
  } catch (const EDatabaseError& error) {
    connection.RollBack();
    if (note) note(Format("the statistics of the indices were left as they were: %s", error.what()));
  }
}

}  // namespace host::firebird
