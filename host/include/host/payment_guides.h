#pragma once

#include "host/code_lists.h"

/// The kinds of payment guide that the automatic payroll calculation issues.
enum class TnTipoGuia { Nenhuma, GPS, DARF, FGTS, Sindical, DAE };
template <>
std::vector<TnMembro> TnEnumTipo<TnTipoGuia>::Membros();
using TnTipoGuiaEnum = TnEnumTipo<TnTipoGuia>;
