#include "baseline/areas.h"

namespace host::baseline::sample {

void fiscal(Description& db) {
  db.rows("CFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
          {
              {1, 1},
              {1, 2},
          });

  db.rows("EFDAJUSTEBASECALCCONTRIBAPUR", "CODIGOEMPRESA, CODIGOESTAB, SEQ",
          {
              {1, 1, 1},
          });

  db.rows("LCTOFISENTSPEDC500", "CODIGOEMPRESA, CHAVELCTOFISENT, VALORFORNECIDO",
          {
              {1, 1, 480.9},
          });

  db.rows("LCTOFISSAISPEDC500", "CODIGOEMPRESA, CHAVELCTOFISSAI, VALORFORNECIDO",
          {
              {1, 1, 480.9},
          });

  db.rows("OPCAOEFD", "CODIGOEMPRESA, CODIGOESTAB, DATAEFD, RECEITAENQUADEXCLUSAOBC",
          {
              {1, 1, 2020y / 1 / 1, 1},
          });

  db.rows("RELACPRODUTOFORNEC", "CODIGOEMPRESA, CODIGOPESSOA, CODIGOPRODUTOFORNEC, CODIGOPRODUTO",
          {
              {1, 1, "FAR-25", 1},
          });

  db.rows("TOTALSSIMPLESFEDERALCALC", "CODIGOEMPRESA, COMPETENCIA",
          {
              {1, 2021y / 1 / 1},
          });

  db.rows("TOTALSSIMPLESFEDERALRESUMO", "CODIGOEMPRESA, COMPETENCIA",
          {
              {1, 2021y / 1 / 1},
          });
}

}  // namespace host::baseline::sample
