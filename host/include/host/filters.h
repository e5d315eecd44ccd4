#pragma once

// Conditions for a where clause. Each may stand after "and", or as a value of `FormatSQL`.

#include <string_view>

#include "host/dataset.h"
#include "host/variant.h"

/// The column of that name, without a table alias, holds what the row's field holds, null included.
Expressao ValorParaFiltro(const Registro& row, std::string_view field);

/// The field is one of the texts, which are separated by semicolons and compared as they are.
Expressao FilterInterval(std::string_view field, std::string_view values);
