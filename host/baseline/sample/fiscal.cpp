#include "baseline/areas.h"

namespace host::baseline::sample {

void fiscal(Description& db) {
  db.rows("CFGEMPRESAFIS", "CODIGOEMPRESA",
          {
              {1},
          });

  db.rows("CFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
          {
              {1, 1},
              {1, 2},
          });

  db.rows("DEBITOESTADUAL", "CODIGOEMPRESA, CHAVEDEBITOEST, VALORDEBITO",
          {
              {1, 1, 310.25},
          });

  db.rows("DEBITOFEDERAL", "CODIGOEMPRESA, CHAVEDEBITOFED, VALORDEBITO",
          {
              {1, 1, 310.25},
          });

  db.rows("DEBITOMUNICIPAL", "CODIGOEMPRESA, CHAVEDEBITOMUN, VALORDEBITO",
          {
              {1, 1, 310.25},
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

  db.rows("OPCAOSSIMPLESFEDERALRED",
          "CODIGOEMPRESA, CODIGOESTAB, DATASSIMPLESFEDERAL, CODTABSSREDICMS, CODTABSSMAJISSQN",
          {
              {1, 1, 2019y / 1 / 1, 1, Null},
              {1, 1, 2020y / 7 / 1, 1, 2},
          });

  db.rows("OUTRAOPERACAOICMSGO",
          "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, VALOROUTRAOPERACAOFIS",
          {
              {1, 1, 40001, 2021y / 1 / 31, 1, 150.75},
          });

  db.rows("RELACPRODUTOFORNEC", "CODIGOEMPRESA, CODIGOPESSOA, CODIGOPRODUTOFORNEC, CODIGOPRODUTO",
          {
              {1, 1, "FAR-25", 1},
          });

  db.rows("TABSSIMPLES", "CODIGO, DESCRICAO",
          {
              {1, "Redução de ICMS"},
              {2, "Majoração de ISSQN"},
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
