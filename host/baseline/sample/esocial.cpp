#include "baseline/areas.h"

namespace host::baseline::sample {

void esocial(Description& db) {
  db.rows("ESOCIALDADOSS1299", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, PERAPUR",
          {
              {1, 1, 2021y / 1 / 1},
          });

  db.rows("ESOCIALINCIRRF", "CODIGOINCIRRF, DATAINICIAL",
          {
              {11, 2014y / 1 / 1},
              {48, 2021y / 5 / 10},
          });

  db.rows("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
          {
              {1, 1, "S-1299"},
          });

  db.rows("FILPROCAMBIENTEDISTINTO", "CODIGOEMPRESA, SEQ",
          {
              {1, 1},
          });
}

}  // namespace host::baseline::sample
