#include "baseline/areas.h"

namespace host::baseline::sample {

void payroll(Description& db) {
  db.rows(
      "FERIASEVDCTO",
      "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS, CODIGOEVENTO, CODIGOPROFTIPOAULA, SEQ, VALOREVENTO",
      {
          {1, 1, 1, 2019y / 2 / 1, 2020y / 7 / 1, 1, 1, 0, 1, 3450.75},
          {1, 1, 1, 2019y / 2 / 1, 2020y / 7 / 1, 1, 1, 1, 2, 120},
      });

  db.rows("INSSCOMPDET", "CODIGOEMPRESA, CODIGOINSSCOMP, SEQ, VALORCOMP",
          {
              {1, 1, 1, 250.4},
          });

  db.rows("PROFTIPOAULA", "CODIGOEMPRESA, CODIGOPROFTIPOAULA, DESCRPROFTIPOAULA",
          {
              {1, 1, "Aula prática"},
          });
}

}  // namespace host::baseline::sample
