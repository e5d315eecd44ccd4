#include "host/merge_upsert.h"

#include "host/text.h"

// An insert says all this alike on every server, whereas their MERGEs differ, and refuse a key that comes twice.
std::string TMergeUpsert::toSQL() const {
  // SQL Server cannot order a window by a constant.
  std::vector<std::string> order;
  for (const std::string& value : Split(merge_.values_, ',')) {
    if (Trim(value).starts_with(merge_.alias_ + ".")) order.push_back(value);
  }

  const std::string numbered =
      Format("select %0:s.*, row_number() over (partition by %1:s order by %2:s) as LINHADACHAVE from (%3:s) %0:s",
             merge_.alias_, upsert_.keys_, Join(order, ","), common_.select_);
  return Format(
      "insert into %0:s (%1:s) select %2:s from (%3:s) %4:s "
      "where %4:s.LINHADACHAVE = 1 and not exists (select 1 from %0:s %5:s where %6:s)",
      common_.table_, common_.fields_, merge_.values_, numbered, merge_.alias_, common_.alias_, merge_.condition_);
}
