#include "baseline/areas.h"

namespace host::baseline {

void iss(Description& db) {
  db.table("CFGNFSE", "CODIGOCFGNFSE",
           {
               {"CODIGOCFGNFSE", Integer, NotNull},
               {"DESCRICAO", Varchar(100)},
           });
}

}  // namespace host::baseline
