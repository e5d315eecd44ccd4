#pragma once

#include "host/code_lists.h"

/// The EFD-Reinf events that releases name. A member's description is its event code, such as "R-2060".
enum class TneReinfEvento {
  R1000 = 1,
  R1070 = 3,
  R2060 = 4,
  R2010 = 5,
  R2050 = 6,
  R2030 = 7,
  R2040 = 8,
  R2020 = 9,
  R2055 = 10,
  R2098 = 11,
  R2099 = 12,
  R9000 = 18,
};
template <>
std::vector<TnMembro> TnEnumTipo<TneReinfEvento>::Membros();
using TnReinfEventoEnum = TnEnumTipo<TneReinfEvento>;
