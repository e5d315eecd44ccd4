#pragma once

// A trigger on a table of the application's is the customer's where it is switched on and is neither the
// application's, as any release of the model found it there, nor one of the runner's own. The checks of what the
// customer's triggers do with a release's rows ask for them here.

#include <optional>
#include <string>
#include <vector>

#include "host/connection.h"
#include "servers/schema.h"

namespace host {

class Catalog;

/// Which of the customer's triggers on a table are asked for.
struct TriggersAsked {
  /// Only those that run at one of these events ('i' insert, 'u' update, 'd' delete), before or after the rows, for
  /// each row or once for the statement; none where it is empty. Every one where there is none.
  std::optional<std::string> runningAt;
  /// Only those that run before each row that an insert writes, which may give it other values than the insert does.
  bool beforeEachRowInserted = false;
};

/// The customer's triggers on `table`, as `catalog` holds them, in its order; those of them that `asked` names. The
/// catalogue is asked how each runs only where `asked` says so.
std::vector<Trigger> customersTriggersOn(TnSQLConnection& connection, const Catalog& catalog, const Name& table,
                                         const TriggersAsked& asked = {});

/// Whether a trigger of the customer's that `asked` names is on `table`.
bool customersTriggerOn(TnSQLConnection& connection, const Catalog& catalog, const Name& table,
                        const TriggersAsked& asked = {});

}  // namespace host
