/*
 * Describes sample ISS data, with rates for office 1 at three levels: the office's own, an
 * exception and a note line.
 */
#include "baseline/areas.h"

namespace host::baseline::sample {

void iss(Description& db) {
  db.rows("CFGESCRITORIO", "CODIGOESCRITORIO, ALIQISS, ALIQUOTAISSPADRAO",
          {
              {1, 2.79, 5},
          });

  db.rows("CFGNFSE", "CODIGOCFGNFSE, DESCRICAO",
          {
              {1, "API de terceiros - Ambiente de Produção"},
          });

  db.rows("EXCECAOISS", "CODIGOESCRITORIO, SEQ, ALIQISS",
          {
              {1, 1, 3.5},
          });

  // The note line repeats the office rate, 2.79, not the exception's 3.5, and has no withheld
  // rate, hence Null.
  db.rows("SERVICONOTA", "CODIGOESCRITORIO, NUMERONOTA, SEQ, ALIQISS, ALIQISSRETIDO",
          {
              {1, 1, 1, 2.79, Null},
          });

  db.rows("TABELAUNIPROFISSIONAL", "PERIODO, FAIXA1, FAIXA2, FAIXA3",
          {
              {2021y / 1 / 1, 100.5, 150, 200},
          });
}

}  // namespace host::baseline::sample
