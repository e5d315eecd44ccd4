#include "baseline/areas.h"

namespace host::baseline {

void payroll(Description& db) {
  db.table("FERIASEVDCTO", "",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPERCALCULO", Integer, NotNull},
               {"CODIGOFUNCCONTR", Integer, NotNull},
               {"DATAINICIAL", Date, NotNull},
               {"DATAINICIALFERIAS", Date, NotNull},
               {"SEQRECIBOFERIAS", Smallint, NotNull},
               {"CODIGOEVENTO", Smallint, NotNull},
               {"CODIGOPROFTIPOAULA", Smallint, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALOREVENTO", Numeric(14, 2)},
           });
  db.primaryKey(
      "FERIASEVDCTO", "FKFERIASEVDCTO",
      "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS, CODIGOEVENTO, CODIGOPROFTIPOAULA, SEQ");

  db.table("INSSCOMPDET", "CODIGOEMPRESA, CODIGOINSSCOMP, SEQ",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOINSSCOMP", Bigint, NotNull},
               {"SEQ", Smallint, NotNull},
               {"VALORCOMP", Numeric(14, 2)},
           });

  db.table("PROFTIPOAULA", "CODIGOEMPRESA, CODIGOPROFTIPOAULA",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOPROFTIPOAULA", Smallint, NotNull},
               {"DESCRPROFTIPOAULA", Varchar(50)},
           });
}

}  // namespace host::baseline
