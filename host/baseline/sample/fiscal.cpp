#include "baseline/areas.h"

namespace host::baseline::sample {

void fiscal(Description& db) {
  db.rows("CFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
          {
              {1, 1},
              {1, 2},
          });

  db.rows("LCTOFISENTSPEDC500", "CODIGOEMPRESA, CHAVELCTOFISENT, VALORFORNECIDO",
          {
              {1, 1, 480.9},
          });

  db.rows("LCTOFISSAISPEDC500", "CODIGOEMPRESA, CHAVELCTOFISSAI, VALORFORNECIDO",
          {
              {1, 1, 480.9},
          });

  db.rows("RELACPRODUTOFORNEC", "CODIGOEMPRESA, CODIGOPESSOA, CODIGOPRODUTOFORNEC, CODIGOPRODUTO",
          {
              {1, 1, "FAR-25", 1},
          });
}

}  // namespace host::baseline::sample
