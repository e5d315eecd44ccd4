/*
 * Describes one sample row in each of two lookup tables, pairing code 1 with a display name.
 */
#include "baseline/areas.h"

namespace host::baseline::sample {

void davo(Description& db) {
  db.rows("CLIENTEAPITERCEIROS", "CODIGOCLIENTE, NOMECLIENTE",
          {
              {1, "Aplicativo de exemplo"},
          });

  db.rows("PESQUISA", "CODIGOPESQUISA, DESCRICAO",
          {
              {1, "Certidão negativa"},
          });
}

}  // namespace host::baseline::sample
