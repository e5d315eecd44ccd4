#include "baseline/areas.h"

namespace host::baseline {

void davo(Description& db) {
  db.table("VORKATIVIDADEPESQUISADAVO", "CODIGOATIVIDADE",
           {
               {"CODIGOATIVIDADE", Integer, NotNull},
               {"DESCRICAO", Varchar(100)},
           });
}

}  // namespace host::baseline
