#include "host/vacation.h"

#include <algorithm>
#include <cmath>

void TnFpaUtilFeriasDataLimite::CalcularDatasPeriodoAquisitivo() {
  using namespace std::chrono;
  // Counted from the first day after the period, so that the twelve months are whole ones around a leap day too.
  const TDate firstDay = sys_days{DataFinal} + days{1};
  const sys_days pastDeadline = sys_days{firstDay + years{1}} + days{DiasServMilit};
  const int remaining = static_cast<int>(std::ceil(30 - DiasJaPagos - DiasAbono));
  DataLimPgto = pastDeadline - days{std::max(remaining, 1)};
}
