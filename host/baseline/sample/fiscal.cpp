#include "baseline/areas.h"

namespace host::baseline::sample {

void fiscal(Description& db) {
  db.rows("CFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
          {
              {1, 1},
              {1, 2},
          });
}

}  // namespace host::baseline::sample
