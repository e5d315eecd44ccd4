/*
 * Describes sample fiscal operations with their ECF entries, adjustments and taxes. Rows refer to
 * an operation by its code, and some are described before the operation itself, so the calls do
 * not run parent first. A second group at the end adds four more operations with rows of their
 * own.
 */
#include "baseline/areas.h"

namespace host::baseline::sample {

void operations(Description& db) {
  // Operation 45045 appears twice, once per year, so COMPETENCIA is needed to tell its rows apart.
  // One row has a formula and the rest are null.
  db.rows("ECFOPERACAOFIS", "CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR, CODIGOLANCAMENTO, FORMULA",
          {
              {42902, 2015y / 1 / 1, "ECFv0.08.008_Beta", "1", "SOMA(P200(1))"},
              {43555, 2015y / 1 / 1, "ECFv0.08.008_Beta", "134", Null},
              {45045, 2014y / 1 / 1, "ECFv0.08.008_Beta", "8", Null},
              {45045, 2015y / 1 / 1, "ECFv0.08.008_Beta", "8", Null},
          });

  db.rows("IMPOSTO", "CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOGRUPOIMPOSTO, DESCRIMPOSTO, CODIGOMOEDA",
          {
              {1449, 0, "2.01", "ICMS Normal", 1},
              {1420, 0, "2.01", "ICMS Atacado", 1},
          });

  db.rows("IMPOSTOGRUPO", "CODIGOGRUPOIMPOSTO, DESCRGRUPOIMPOSTO",
          {
              {"2.01", "ICMS - SC"},
          });

  db.rows("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
          {
              {40001, "Crédito apropriado de Goiás", 16},
              {42902, "Operação 42902", 16},
              {43555, "Arrendamento", 16},
              {45045, "Operação 45045", 16},
          });

  // The adjustment code is text because 090001 would lose its leading zero as a number.
  db.rows("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, SIGLAESTADO",
          {
              {40001, 1, 5, 2018y / 1 / 1, 2100y / 12 / 31, "090001", "GO"},
          });

  // Operations that releases 21.8.2 to 21.9.0 close, open again, correct or remove.
  for (int code : {576, 31970, 79496, 93375}) {
    db.rows("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
            {{code, "Operação de exemplo", 60}});
  }
  // Operation 576 ends on 31 December 2020, while 31970 and 79496 run to 31 December 2100, in
  // effect open-ended. Operation 93375 has no adjustment, just the ECF row below.
  db.rows("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL",
          {
              {576, 1, 1, 2018y / 1 / 1, 2020y / 12 / 31},
              {31970, 1, 1, 2018y / 1 / 1, 2100y / 12 / 31},
              {79496, 1, 1, 2018y / 1 / 1, 2100y / 12 / 31},
          });
  db.rows("ECFOPERACAOFIS", "CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR, CODIGOLANCAMENTO",
          {
              {93375, 2015y / 1 / 1, "ECFv0.08.008_Beta", "216"},
          });
}

}  // namespace host::baseline::sample
