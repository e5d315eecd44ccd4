#pragma once

// A release may write a row of its own as a copy of another row of the application's, picked by its key ("insert into
// CAUSADEMISSAO (...) select 120, ..., 43, ... from CAUSADEMISSAO where CODIGOCAUSA = 99"). Where the customer took
// that row away, the copy finds nothing, and the server writes no row and says nothing: the runner tells it.

#include <string_view>

#include "host/connection.h"

namespace host {

class Catalog;

/// Where `sql` is such a copy, and the row that it copies is not there, gives a notice naming the row not written and
/// the one that it would have been copied from: with the open transaction, as it commits, or at once outside one.
void tellACopyOfARowNotThere(TnSQLConnection& connection, const Catalog& catalog, std::string_view sql);

}  // namespace host
