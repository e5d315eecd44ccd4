#include "servers/firebird/statistics.h"

#include <vector>

#include "host/dataset.h"
#include "host/text.h"

namespace host::firebird {

void refreshIndexStatistics(TnSQLConnection& connection, const std::function<void(const std::string&)>& note) {
  if (connection.TipoCon() != TTipoCon::Firebird) return;
  std::vector<std::string> indices;
  for (const Registro& row :
       connection.Query("select trim(rdb$index_name) as NAME from rdb$indices where coalesce(rdb$system_flag, 0) = 0 "
                        "and coalesce(rdb$index_inactive, 0) = 0 order by rdb$index_name"))
    indices.push_back(row["NAME"].AsString());
  if (indices.empty()) return;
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
  // One transaction: with forced writes each commit waits for the disk.
  connection.StartTransaction();
  try {
    for (const std::string& index : indices)
      connection.ExecuteDirect(Format("set statistics index \"%s\"", StringReplace(index, "\"", "\"\"")));
    connection.Commit();
  } catch (const EDatabaseError& error) {
    connection.RollBack();
    if (note) note(Format("the statistics of the indices were left as they were: %s", error.what()));
  }
}

}  // namespace host::firebird
