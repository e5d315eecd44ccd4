#include "baseline/areas.h"

namespace host::baseline::sample {

void iss(Description& db) {
  db.rows("CFGNFSE", "CODIGOCFGNFSE, DESCRICAO",
          {
              {1, "API de terceiros - Ambiente de Produção"},
          });

  db.rows("TABELAUNIPROFISSIONAL", "PERIODO, FAIXA1, FAIXA2, FAIXA3",
          {
              {2021y / 1 / 1, 100.5, 150, 200},
          });
}

}  // namespace host::baseline::sample
