/*
 * Supplies Oracle's SQL dialect and ODBC profile.
 */
#pragma once

#include "servers/dialect.h"
#include "servers/odbc/odbc.h"

namespace host::oracle {

// One static instance, shared by callers.
const Dialect& dialect();

// Its settings fix each link's number and date formats.
odbc::Profile profile();

}  // namespace host::oracle
