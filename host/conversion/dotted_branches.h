#pragma once

// Structure codes are dotted ("03.01.01" heads the branch of "03.01.01.05"), and a release picks a branch's rows by
// `CODIGOESTRUT like '03.01.01%'`, which also picks a code beside the branch that begins alike: "03.01.010", the
// customer's own, is none of that branch.

#include <string_view>

#include "host/connection.h"

namespace host {

/// Where `sql` deletes, updates or inserts rows picked so, and picks some only through a code beside the branch, a
/// notice before it is sent that names those codes and those rows, by their key where few. A release that picks so
/// means what it says (a code that begins alike is taken as the release takes it), and the customer is told. Nothing
/// of any other statement.
/// A read that picks rows so is kept, with those rows beside the branch: a change that the release then makes row by
/// row, naming such a row by its key, reaches it too, and is told at the release's end.
void checkDottedBranches(TnSQLConnection& connection, std::string_view sql);
/// Forgets what the reads of an earlier release picked, as a release begins.
void beginDottedBranches();
/// The notices of the rows beside a branch that the running release changed row by row after a read picked them.
void tellDottedBranchesRowByRow();

}  // namespace host
