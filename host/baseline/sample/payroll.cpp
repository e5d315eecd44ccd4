#include "baseline/areas.h"

namespace host::baseline::sample {

void payroll(Description& db) {
  db.rows("ANUIDADEHIST", "CODIGOANUIDADE, DATAINICIAL",
          {
              {1, 2020y / 5 / 1},
          });

  db.rows("CALCAUTOARQEDOC", "CODIGOCONFIG, CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, ETAPA, GUIA",
          {
              {1, 1, 1, 2021y / 1 / 1, 1, Null},
              {1, 1, 1, 2021y / 1 / 1, 2, "gps"},
          });

  db.rows("CAUSADEMISSAO",
          "CODIGOCAUSA, DESCRCAUSA, CODIGOMOTIVODESLIG, CODIGOSAQUE, TIPOAFASTSEFIP, SALDOSALARIO1, PERCMULTAFGTS",
          {
              {99, "Transferência", 11, "00", "N2", "1", 0},
              {103, "Mudança de CPF", 36, "01", "N1", "1", 40},
          });

  db.rows("CFGCALCAUTOCALCULO", "CODIGOCONFIG, EVENTOSCALCAUTOGERAR",
          {
              {1, "1200,1210,1299"},
              {2, "1200"},
          });

  db.rows("EMPOPERADORAPLANOSAUDE", "CODIGOEMPRESA, CODIGOOUTEMPEMP",
          {
              {1, 1},
          });

  db.rows("EVENTO",
          "CODIGOEVENTO, DESCREVENTO, TIPOEVENTO, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, INCIDESOCIALIRRF, CODIGOESTRUT",
          {
              {1, "Horas normais", 1, 1000, 11, 11, "01.01.01"},
              {2, "Vale-transporte", 3, 9216, 0, 0, "03.01.01"},
          });

  db.rows("EVENTOHISTORICO", "CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, INSSMENSAL",
          {
              {1, 2018y / 1 / 1, 1, "Salário", 11, "1"},
              {1, 2020y / 1 / 1, 2, "Horas normais", 11, "1"},
          });

  db.rows("EVENTOTIPOCALC", "CODIGOEVENTO, CODIGOTIPOCALC",
          {
              {1, 1},
              {1, 7},
          });

  db.rows("FAIXAVALORADICIONALHIST", "CODIGOFAIXAVALORADICIONAL, DATAINICIAL",
          {
              {1, 2020y / 5 / 1},
          });

  db.rows(
      "FERIASEVDCTO",
      "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS, CODIGOEVENTO, CODIGOPROFTIPOAULA, SEQ, VALOREVENTO",
      {
          {1, 1, 1, 2019y / 2 / 1, 2020y / 7 / 1, 1, 1, 0, 1, 3450.75},
          {1, 1, 1, 2019y / 2 / 1, 2020y / 7 / 1, 1, 1, 1, 2, 120},
      });

  db.rows("FUNCPLANOSAUDE", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL, VALOR, VALORBENFEMP",
          {
              {1, 1, 1, 2020y / 1 / 1, 310.5, 100},
          });

  db.rows("FUNCPLANOSAUDEDEPEND", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL, CODIGODEPEND, VALOR",
          {
              {1, 1, 1, 2020y / 1 / 1, 1, 180},
          });

  db.rows("FUNCPLANOSAUDEDESPESA", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL, SEQ, DATA, VALOR",
          {
              {1, 1, 1, 2020y / 1 / 1, 1, 2020y / 3 / 10, 45.9},
              {1, 1, 1, 2020y / 1 / 1, 2, 2020y / 3 / 31, 120},
          });

  db.rows("INSSCOMPDET", "CODIGOEMPRESA, CODIGOINSSCOMP, SEQ, VALORCOMP",
          {
              {1, 1, 1, 250.4},
          });

  db.rows("OPERADORATIPOPLANOSAUDE", "CODIGOEMPRESA, CODIGOOUTEMPEMP, CODIGOTIPOPLANOSAUDE",
          {
              {1, 1, 1},
          });

  db.rows("OPERTPPLANOSAUDEDET", "CODIGOEMPRESA, CODIGOOUTEMPEMP, CODIGOTIPOPLANOSAUDE, COMPET, SEQ",
          {
              {1, 1, 1, 2020y / 1 / 1, 1},
          });

  db.rows("OPERTPPLANOSAUDEHIST", "CODIGOEMPRESA, CODIGOOUTEMPEMP, CODIGOTIPOPLANOSAUDE, COMPET",
          {
              {1, 1, 1, 2020y / 1 / 1},
          });

  db.rows("OUTRAEMPPGTO", "CODIGOEMPRESA, CODIGOOUTEMP, COMPET, SEQ",
          {
              {1, 1, 2021y / 1 / 1, 1},
          });

  db.rows("OUTRAEMPPGTOSERVICO", "CODIGOEMPRESA, CODIGOOUTEMP, COMPET, SEQ, SEQSERVICO",
          {
              {1, 1, 2021y / 1 / 1, 1, 1},
          });

  db.rows("OUTRAEMPRESA", "CODIGOOUTEMP, NOMEOUTEMP",
          {
              {1, "Saúde Exemplo"},
          });

  db.rows("PERIODOAQUIS",
          "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, DATALIMPGTO",
          {
              {1, 1, 2020y / 2 / 1, 2021y / 1 / 31, 1, 10, 2022y / 1 / 2},
              {1, 2, 2019y / 7 / 15, 2020y / 7 / 14, 1, 0, 2021y / 6 / 15},
          });

  db.rows("PROFTIPOAULA", "CODIGOEMPRESA, CODIGOPROFTIPOAULA, DESCRPROFTIPOAULA",
          {
              {1, 1, "Aula prática"},
          });

  db.rows("SERVICOTERC", "CODIGOSERVICO, DESCRSERVICO, ORIGEMGPS, CODIGOEVENTOESOCIAL, INCIDESOCIALIRRF, TIPOEVENTO",
          {
              {1, "Frete", 2, 3501, 0, 1},
              {9062, "Parte da empresa", 2, 9901, 11, 1},
          });

  db.rows("SINDCONTRIB", "CODIGOSIND, DATAINICIAL",
          {
              {1, 2020y / 5 / 1},
          });

  db.rows("SINDCONVENCAO", "CODIGOSIND, DATAINICIAL",
          {
              {1, 2020y / 5 / 1},
          });

  db.rows("SINDICATO", "CODIGOSIND, NOMESIND",
          {
              {1, "Sindicato dos Padeiros"},
          });

  db.rows("SINDNORMATIVO", "CODIGOSIND, DATAINICIAL",
          {
              {1, 2020y / 5 / 1},
          });

  db.rows("TERCEIROBANCO", "CODIGOTERC, DATAINICIAL, CODIGOBANCO",
          {
              {1, 2020y / 1 / 1, 1},
          });

  db.rows("TERCEIROPGTO", "CODIGOEMPRESA, SEQ, CODIGOSERVICO, VALORPGTO",
          {
              {1, 1, 1, 480.5},
          });

  db.rows("TIPOCALCULO", "CODIGOTIPOCALC, DESCRTIPOCALC",
          {
              {1, "Mensal"},
          });

  db.rows("TIPOCONTRATO", "CODIGOTIPOCONTR, CATEGORIA",
          {
              {1, "01"},
              {2, "11"},
          });
}

}  // namespace host::baseline::sample
