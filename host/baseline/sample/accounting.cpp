#include "baseline/areas.h"

namespace host::baseline::sample {

void accounting(Description& db) {
  db.rows("CONCBANCLCTO", "CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, VALORLCTOBANC",
          {
              {1, 1, 5, 2021y / 1 / 4, 1, 150.25},
          });

  db.rows("CONCBANCLCTOBANC", "CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, SEQ",
          {
              {1, 1, 5, 2021y / 1 / 4, 1, 1},
          });

  db.rows("CONTARECEBER", "CODIGOESCRIT, NUMERODCTOCR, CODIGOCLIENTE, VALORCR",
          {
              {1, "2021/001", 1, 1200.5},
          });

  db.rows("CONTARECEBIDA", "CODIGOESCRIT, NUMERODCTOCR, SEQCR, VALORRCTOCR, DESCONTORCTOCR",
          {
              {1, "2021/001", 1, 700, 50},
          });
}

}  // namespace host::baseline::sample
