#include "servers/firebird/statistics.h"

#include <map>
#include <vector>

#include "host/dataset.h"
#include "host/text.h"

namespace host::firebird {
namespace {

std::string quoted(const std::string& name) { return "\"" + StringReplace(name, "\"", "\"\"") + "\""; }

}  // namespace

void refreshIndexStatistics(TnSQLConnection& connection, const std::function<void(const std::string&)>& note) {
  if (connection.TipoCon() != TTipoCon::Firebird) return;
  std::map<std::string, std::vector<std::string>> indicesOf;  ///< By table.
  for (const Registro& row : connection.Query(
           "select trim(rdb$relation_name) as TABLE_NAME, trim(rdb$index_name) as NAME from rdb$indices where "
           "coalesce(rdb$system_flag, 0) = 0 and coalesce(rdb$index_inactive, 0) = 0 order by rdb$index_name"))
    indicesOf[row["TABLE_NAME"].AsString()].push_back(row["NAME"].AsString());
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
  // as they were, and the next run works them out again.
  connection.StartTransaction();
  try {
    for (const auto& [table, indices] : indicesOf) {
      // The figures of an empty table's indices say so already, whatever they are: no plan reads its rows one by one.
      if (connection.Query(Format("select first 1 1 as X from %s", quoted(table))).IsEmpty()) continue;
      for (const std::string& index : indices) connection.ExecuteDirect("set statistics index " + quoted(index));
    }
    connection.Commit();
  } catch (const EDatabaseError& error) {
    connection.RollBack();
    if (note) note(Format("the statistics of the indices were left as they were: %s", error.what()));
  }
}

}  // namespace host::firebird
