/*
 * Describes sample rows on workplace safety for company 1, linked by codes: its work environments,
 * a risk factor, professional councils and a medical exam.
 */
#include "baseline/areas.h"

namespace host::baseline::sample {

void safety(Description& db) {
  // The second row leaves its name Null, so the sample has both cases.
  db.rows("AMBIENTETRAB",
          "CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB, CODIGOEMPRESAESTAB, CODIGOESTAB, NOMEAMBIENTETRAB",
          {
              {1, 1, "Sala dos fornos", 1, 1, "Produção"},
              {1, 2, "Balcão e caixa", 1, 1, Null},
          });

  // The risk is described by the FATORRISCO call below, under the same text code, dots and zeros
  // included.
  db.rows("AMBIENTETRABFATORRISCO", "CODIGOEMPRESA, CODIGOAMBIENTETRAB, CODIGOFATORRISCO",
          {
              {1, 1, "01.01.018"},
          });

  db.rows("CONSELHOPROFIS", "CODIGOCONSELHO, SIGLACONSELHO",
          {
              {1, "CRM/SC"},
              {2, "CRC"},
          });

  db.rows("FATORRISCO", "CODIGOFATORRISCO, DESCRFATORRISCO, SINTETICA, DATAINICIAL",
          {
              {"01.01.018", "Calor dos fornos", "0", 2018y / 1 / 1},
          });

  db.rows("FUNCEXAMEMED", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOEXAMEMED, DATAEXAME",
          {
              {1, 1, 1, 2018y / 1 / 29},
          });
}

}  // namespace host::baseline::sample
