#include "baseline/areas.h"

namespace host::baseline::sample {

void iss(Description& db) {
  db.rows("CFGNFSE", "CODIGOCFGNFSE, DESCRICAO",
          {
              {1, "API de terceiros - Ambiente de Produção"},
          });
}

}  // namespace host::baseline::sample
