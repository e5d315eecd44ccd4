/*
 * Gives the rest of the host the SQL Server dialect and its ODBC profile.
 */
#pragma once

#include "servers/dialect.h"
#include "servers/odbc/odbc.h"

namespace host::sqlserver {

const Dialect& dialect();

odbc::Profile profile();

}  // namespace host::sqlserver
