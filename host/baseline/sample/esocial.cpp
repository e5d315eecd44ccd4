#include "baseline/areas.h"

namespace host::baseline::sample {

void esocial(Description& db) {
  db.rows("ESOCIALDADOSS1299", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, PERAPUR",
          {
              {1, 1, 2021y / 1 / 1},
          });

  db.rows("ESOCIALEVENTO", "CODIGOEVENTOESOCIAL, NATUREZA",
          {
              {1619, "Ajuda compensatória"},
              {1801, "Alimentação"},
          });

  db.rows("ESOCIALEVENTODOMESTMEI", "CODIGOEVENTOESOCIALDOMESTMEI, DESCRICAODOMESTMEI",
          {
              {1810, "Transporte"},
              {9932, "FGTS"},
          });

  db.rows("ESOCIALINCIRRF", "CODIGOINCIRRF, DATAINICIAL",
          {
              {11, 2014y / 1 / 1},
              {48, 2021y / 5 / 10},
          });

  db.rows("ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO",
          {
              {1, "Motivo 1"},
              {8, "Motivo 8"},
          });

  db.rows("ESOCIALMOTIVODESLIG", "CODIGOMOTIVODESLIG, DESCRICAOMOTIVODESLIG",
          {
              {2, "Motivo 2"},
              {15, "Motivo 15"},
          });

  db.rows("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO",
          {
              {1, 1, "S-1299"},
          });

  db.rows("FILPROCAMBIENTEDISTINTO", "CODIGOEMPRESA, SEQ",
          {
              {1, 1},
          });

  db.rows("MENSAGEMSISTEMAESOCIAL", "CODIGOMSGSISTEMAESOCIAL, STATUSTRANSACAOESOCIAL, DESCRICAO",
          {
              {3, 99, "Mensagem de exemplo"},
          });
}

}  // namespace host::baseline::sample
