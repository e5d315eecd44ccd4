#pragma once

#include "host/dates.h"

/// The dates of one vacation-entitlement period.
///
/// A vacation must be over within the twelve months after its period's end (CLT art. 134); days of military service
/// suspend the contract, and so put that deadline off. Of the thirty days, those paid already and those sold as a
/// bonus are gone. The payment limit is the last day on which the others can begin and still end by the deadline,
/// and the deadline itself when none is left.
struct TnFpaUtilFeriasDataLimite {
  TDate DataFinal;
  double DiasJaPagos = 0;
  int DiasAbono = 0;
  int DiasServMilit = 0;

  /// Set by `CalcularDatasPeriodoAquisitivo`.
  TDate DataLimPgto;

  void CalcularDatasPeriodoAquisitivo();
};
