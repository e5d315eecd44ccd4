/*
 * Both public functions share one walk over the table's triggers in the catalogue: one returns the
 * list, the other only tests whether it is empty. Tests on a trigger's flag and name come first,
 * so the dialect is asked only about the triggers left after them.
 */
#include "conversion/customers_triggers.h"

#include <algorithm>
#include <set>

#include "conversion/drops.h"
#include "conversion/kept_out.h"
#include "data/catalog.h"
#include "servers/dialect.h"

namespace host {
namespace {

/// Whether `trigger` runs as `asked` says: the catalogue is asked about it only for what `asked` names.
bool runsAsAsked(TnSQLConnection& connection, const Name& table, const Trigger& trigger, const TriggersAsked& asked) {
  const Dialect& dialect = connection.Dialect();
  // One matching event is enough: with "iu", a trigger that runs only at 'u' stays. Over an empty
  // string `none_of` is true, so each trigger is turned away.
  if (asked.runningAt && std::ranges::none_of(*asked.runningAt, [&](char event) {
        return dialect.triggerRunsAt(connection, table, trigger.name, event);
      }))
    return false;
  return !asked.beforeEachRowInserted || dialect.triggerRunsBeforeInsert(connection, table, trigger.name);
}

/// Those of `customersTriggersOn`, or only the first where `firstOnly`.
std::vector<Trigger> triggersAsked(TnSQLConnection& connection, const Catalog& catalog, const Name& table,
                                   const TriggersAsked& asked, bool firstOnly) {
  std::vector<Trigger> theirs;
  std::optional<std::set<Name>> theApplications;
  for (const Trigger& trigger : catalog.triggers(table)) {
    if (!trigger.active || keptout::isTheRunnersOwnTrigger(trigger.name)) continue;
    // Looked up once, at the first trigger to get this far, then reused for the rest.
    if (!theApplications) theApplications = drops::theApplicationsOn(table).triggers;
    if (theApplications->contains(trigger.name) || !runsAsAsked(connection, table, trigger, asked)) continue;
    theirs.push_back(trigger);
    // One is enough to answer whether there is any, and the later triggers cost no questions.
    if (firstOnly) break;
  }
  return theirs;
}

}  // namespace

std::vector<Trigger> customersTriggersOn(TnSQLConnection& connection, const Catalog& catalog, const Name& table,
                                         const TriggersAsked& asked) {
  return triggersAsked(connection, catalog, table, asked, false);
}

bool customersTriggerOn(TnSQLConnection& connection, const Catalog& catalog, const Name& table,
                        const TriggersAsked& asked) {
  return !triggersAsked(connection, catalog, table, asked, true).empty();
}

}  // namespace host
