#include "baseline/areas.h"

namespace host::baseline::sample {

void accounting(Description& db) {
  db.rows("CAIXACONTA", "CODIGOEMPRESA, CODIGOCAIXACONTA",
          {
              {1, 1},
          });

  db.rows("CFGCONCILIACAOBANCARIA", "CODIGOEMPRESA, SEQ, VALIDARSALDO",
          {
              {1, 1, "1"},
          });

  db.rows("CFGDMPLCONTA", "CODIGOEMPRESA, CODIGODMPL, CONTACTB",
          {
              {1, 1, 2401},
          });

  db.rows("CFGEMPRESACTB", "CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC",
          {
              {1, 2020y / 1 / 1, 2020y / 12 / 31},
          });

  db.rows("CFGEMPRESAPAT", "CODIGOEMPRESA",
          {
              {1},
          });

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

  db.rows("DEFPLANOESPEC", "CODIGOEMPRESA, CONTACTB, TIPOCONTA",
          {
              {1, 1, 1},
              {1, 1, 8},
          });

  db.rows("DEFPLANOPADRAO", "CONTACTB, TIPOCONTA",
          {
              {1, 25},
              {1, 29},
          });

  db.rows("ECFCONTAPARTEB",
          "CODIGOEMPRESA, CODIGOESTAB, TIPOIMPOSTO, CODIGOOPERACAOFIS, DATALCTOFIS, CODIGOCONTAB, VALOR",
          {
              {1, 1, "I", 43555, 2020y / 12 / 31, 1, 1800},
          });

  db.rows("ECFLCTOPARTEA", "CODIGOEMPRESA, CODIGOESTAB, TIPOIMPOSTO, CODIGOOPERACAOFIS, DATALCTOFIS, VALOR",
          {
              {1, 1, "I", 43555, 2020y / 12 / 31, 1800},
          });

  db.rows("ECFLCTOPARTEBSEMREFLEXO",
          "CODIGOEMPRESA, TIPOIMPOSTO, CODIGOCONTAB, DATALCTOFIS, SEQ, INDVALORLCTO, VALORLCTO",
          {
              {1, "I", 1, 2020y / 12 / 31, 1, "PF", 1200},
          });

  db.rows(
      "ECFMOVCONTAPARTEB",
      "CODIGOEMPRESA, TIPOIMPOSTO, CODIGOCONTAB, DATASALDO, VLRCREDPARTEA, VLRDEBPARTEA, VLRCREDPARTEB, VLRDEBPARTEB",
      {
          {1, "I", 1, 2020y / 12 / 31, 0, 0, 0, 1200},
      });

  db.rows("HISTORICOCTB", "CODIGOHISTCTB",
          {
              {1},
          });

  db.rows("LCTOBEM", "CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOBEM",
          {
              {1, 1, 1},
          });

  db.rows("LCTOCTB", "CODIGOEMPRESA, CHAVELCTOCTB",
          {
              {1, 1},
          });

  db.rows("LCTOCTBEXCLUIDO", "CODIGOEMPRESA, CHAVELCTOCTB",
          {
              {1, 2},
          });

  db.rows("LCTOCTBRECSAL", "CODIGOEMPRESA, CHAVELCTOCTB",
          {
              {1, 2},
          });

  db.rows("OPCAOSPEDCTBDET", "CODIGOEMPRESA, DATAOPCAO",
          {
              {1, 2020y / 1 / 1},
          });

  db.rows("PLANOESPECPLANOANTERIOR", "CODIGOEMPRESA, CONTACTB, CLASSIFCONTAANTERIOR",
          {
              {1, 2401, "2.4.01"},
          });

  db.rows("PLANOESPECPLANOERP", "CODIGOEMPRESA, CONTACTB, DESCRCTBERP",
          {
              {1, 1, "Caixa"},
          });
}

}  // namespace host::baseline::sample
