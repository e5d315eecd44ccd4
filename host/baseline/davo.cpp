#include "baseline/areas.h"

namespace host::baseline {

void davo(Description& db) {
  db.table("DAVOPUBLICACAOOCORRENCIA", "CODIGOOCORRENCIA",
           {
               {"CODIGOOCORRENCIA", Integer, NotNull},
           });

  db.table("EDOCCATEGORIA", "CODIGOCATEGORIA",
           {
               {"CODIGOCATEGORIA", Integer, NotNull},
           });

  db.table("VORKATIVIDADEPESQUISADAVO", "CODIGOATIVIDADE",
           {
               {"CODIGOATIVIDADE", Integer, NotNull},
               {"DESCRICAO", Varchar(100)},
           });
}

}  // namespace host::baseline
