#include "baseline/areas.h"

namespace host::baseline {

void fiscal(Description& db) {
  db.table("CFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
           {
               {"CODIGOEMPRESA", Smallint, NotNull},
               {"CODIGOESTAB", Smallint, NotNull},
           });
  db.foreignKey("CFGESTABFIS", "FKCFGESTABFISESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");

  db.table("MODELODOCUMENTOSPED", "CODIGOMODELO",
           {
               {"CODIGOMODELO", Varchar(2), NotNull},
               {"DESCRMODELO", Varchar(100)},
           });
}

}  // namespace host::baseline
