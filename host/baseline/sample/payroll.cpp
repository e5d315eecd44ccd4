/*
 * Describes sample payroll data for company 1: calculation periods, pay events, vacations, health
 * plans, unions, dismissals and third-party payments. The calls follow table name order, not
 * dependency order, so a detail row can come before its parent, as the vacation events do before
 * their receipt. Rows join by repeating codes and start dates; contracts 1 and 2, the salary dates
 * and dependent 1 come from the employees sample. A change to a shared key has to be carried to
 * each table that repeats it.
 */
#include "baseline/areas.h"

namespace host::baseline::sample {

void payroll(Description& db) {
  db.rows("ANUIDADEHIST", "CODIGOANUIDADE, DATAINICIAL",
          {
              {1, 2020y / 5 / 1},
          });

  db.rows("BENEFICIOQTDE", "CODIGOEMPRESA, CODIGOFUNCCONTR, COMPET",
          {
              {1, 1, 2021y / 1 / 1},
          });

  db.rows("BENEFICIOQTDEDET", "CODIGOEMPRESA, CODIGOFUNCCONTR, COMPET, SEQ",
          {
              {1, 1, 2021y / 1 / 1, 1},
          });

  // Both rows share configuration, company, establishment and month, and ETAPA tells them apart.
  // Stage 1 names no guide, stage 2 names "gps".
  db.rows("CALCAUTOARQEDOC", "CODIGOCONFIG, CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, ETAPA, GUIA",
          {
              {1, 1, 1, 2021y / 1 / 1, 1, Null},
              {1, 1, 1, 2021y / 1 / 1, 2, "gps"},
          });

  db.rows("CALCULOEVENTO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, CODIGOEVENTO",
          {
              {1, 1, 1, 1},
          });

  // CODIGOSAQUE is text because "00" and "01" would lose a zero as numbers. The percentage is 0
  // for the transfer and 40 for the CPF change.
  db.rows("CAUSADEMISSAO",
          "CODIGOCAUSA, DESCRCAUSA, CODIGOMOTIVODESLIG, CODIGOSAQUE, TIPOAFASTSEFIP, SALDOSALARIO1, PERCMULTAFGTS",
          {
              {99, "Transferência", 11, "00", "N2", "1", 0},
              {103, "Mudança de CPF", 36, "01", "N1", "1", 40},
          });

  // The events sit in one text value, separated by commas without spaces: configuration 1 has
  // three, configuration 2 has one and therefore no comma.
  db.rows("CFGCALCAUTOCALCULO", "CODIGOCONFIG, EVENTOSCALCAUTOGERAR",
          {
              {1, "1200,1210,1299"},
              {2, "1200"},
          });

  db.rows("CFGCALCAUTOGPS", "CODIGOEMPRESA, MODELOIMP",
          {
              {1, "4"},
          });

  db.rows("CFGEMPRESAFPA", "CODIGOEMPRESA, DATAINICIAL, UTILPPP",
          {
              {1, 2018y / 1 / 1, 1},
          });

  db.rows("CHEQUE", "CODIGOEMPRESA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, NUMEROCHEQUE, CODIGOESTAB, VALORCHEQUE",
          {
              {1, 1, 1234, "0056789", 850001, 1, 2100},
          });

  db.rows("DIRFREG2DET", "CODIGOEMPRESA, SEQ",
          {
              {1, 1},
          });

  db.rows("EMPOPERADORAPLANOSAUDE", "CODIGOEMPRESA, CODIGOOUTEMPEMP",
          {
              {1, 1},
          });

  // The three loads step up by a factor of five, 480 x 5 = 2400 and 2400 x 5 = 12000, so they need
  // to change together.
  db.rows(
      "ESCALA",
      "CODIGOESCALA, TURNO, CARGAHORDIARIA, CARGAHORSEMANAL, CARGAHORMENSAL, TABELAFERIADO, HORARIOVARIAVEL, DESCRESCALA",
      {
          {1, 1, 480, 2400, 12000, 1, 2, "Comercial"},
      });

  db.rows("ESTABCONTRIBSINDPER", "CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL",
          {
              {1, 1, 2020y / 1 / 1},
          });

  db.rows("ESTABILIDADE", "CODIGOESTABIL, DESCRESTABIL",
          {
              {1, "Estabilidade MP 936"},
          });

  db.rows("ESTABSIND", "CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, CODIGOSIND",
          {
              {1, 1, 2020y / 1 / 1, 1},
          });

  // These two events carry the eSocial code and incidence columns. The two EVENTO calls after this
  // one leave those columns out, so they need a shorter column list of their own.
  db.rows("EVENTO",
          "CODIGOEVENTO, DESCREVENTO, TIPOEVENTO, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, INCIDESOCIALIRRF, CODIGOESTRUT",
          {
              {1, "Horas normais", 1, 1000, 11, 11, "01.01.01"},
              {2, "Vale-transporte", 3, 9216, 0, 0, "03.01.01"},
          });

  db.rows("EVENTO", "CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT, TIPOEVENTO",
          {
              {350, "Férias", "03.01.01.01", 1},
              {351, "1/3 Sobre Férias", "03.01.50.01", 1},
              {352, "INSS Sobre Férias", "98.02.03.01", 3},
          });

  db.rows("EVENTO", "CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT, TIPOEVENTO",
          {
              {380, "Licença remunerada", "03.08.01", 1},
          });

  db.rows("EVENTOEMP", "CODIGOEMPRESA, CODIGOEVENTO, DATAINICIAL, STATUS, RATEIOTIPOAULA",
          {
              {1, 1, 2018y / 2 / 1, 1, Null},
          });

  // Event 1 changes its name on 1 January 2020: sequence 1 holds the earlier one, and sequence 2
  // matches the name in EVENTO.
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

  // Both rows belong to the receipt described in RECIBOFERIAS, whose contract, period start,
  // vacation start and sequence they repeat. SEQ and CODIGOPROFTIPOAULA tell them apart: the row
  // with class type 0 holds 3450.75, the salary in force since 1 May 2020, and the row with class
  // type 1 holds 120.
  db.rows(
      "FERIASEVDCTO",
      "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS, CODIGOEVENTO, CODIGOPROFTIPOAULA, SEQ, VALOREVENTO",
      {
          {1, 1, 1, 2019y / 2 / 1, 2020y / 7 / 1, 1, 1, 0, 1, 3450.75},
          {1, 1, 1, 2019y / 2 / 1, 2020y / 7 / 1, 1, 1, 1, 2, 120},
      });

  db.rows("FUNCPERCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATASALARIO",
          {
              {1, 1, 1, 2020y / 5 / 1},
          });

  // Period 2102 is the February 2021 one in PERIODOCALCULO, and the payment date, 19 February
  // 2021, falls in that month. The two extra columns are why this row has its own call.
  db.rows("FUNCPERCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATASALARIO, SEQCALCULO, DATAPGTOFOLHA",
          {
              {1, 2102, 1, 2020y / 5 / 1, 14, 2021y / 2 / 19},
          });

  db.rows("FUNCPLANOSAUDE", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL, VALOR, VALORBENFEMP",
          {
              {1, 1, 1, 2020y / 1 / 1, 310.5, 100},
          });

  db.rows("FUNCPLANOSAUDEDEPEND", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL, CODIGODEPEND, VALOR",
          {
              {1, 1, 1, 2020y / 1 / 1, 1, 180},
          });

  // DATAINICIAL repeats the plan's start, 1 January 2020, as the dependent row above does; the day
  // of the expense is in DATA. Both expenses fall in March 2020 and together make 45.9 + 120 =
  // 165.9.
  db.rows("FUNCPLANOSAUDEDESPESA", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, DATAINICIAL, SEQ, DATA, VALOR",
          {
              {1, 1, 1, 2020y / 1 / 1, 1, 2020y / 3 / 10, 45.9},
              {1, 1, 1, 2020y / 1 / 1, 2, 2020y / 3 / 31, 120},
          });

  // Group 0 is a real row that TABELACONTABIL refers to, so zero does not mean "no group" here.
  db.rows("GRUPOTABELACONTABIL", "CODIGOGRUPOTABELACONTABIL, DESCRICAO",
          {
              {0, "Padrão"},
          });

  // DATASALARIO points at the salary row and DATASINDNORMATIVO at the SINDNORMATIVO row. Both are
  // 1 May 2020 here, but they are separate references.
  db.rows("HISTCALCULOMENSAL",
          "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATASALARIO, CODIGOSIND, DATASINDNORMATIVO",
          {
              {1, 1, 1, 2020y / 5 / 1, 1, 2020y / 5 / 1},
          });

  db.rows("INSSCOMP", "CODIGOEMPRESA, CODIGOINSSCOMP, CODIGOESTAB",
          {
              {1, 1, 1},
          });

  db.rows("INSSCOMPDET", "CODIGOEMPRESA, CODIGOINSSCOMP, ORDEM, COMPETCOMP, TIPOGPS, VALORCOMP, VALORCORRECAO",
          {
              {1, 1, 1, 2020y / 11 / 1, 1, 250.4, 1.3},
          });

  db.rows("LINHATRANSP", "CODIGOLINHAVT",
          {
              {1},
          });

  db.rows("MOTIVO", "CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO",
          {
              {1, 1, "Convenção Coletiva"},
          });

  db.rows("NORMATIVODET", "CODIGOSIND, DATAINICIAL, SEQ, VALORNORMATIVO",
          {
              {1, 2020y / 5 / 1, 1, 1380},
          });

  db.rows("OPERADORATIPOPLANOSAUDE", "CODIGOEMPRESA, CODIGOOUTEMPEMP, CODIGOTIPOPLANOSAUDE",
          {
              {1, 1, 1},
          });

  // The plan is keyed in layers: operator, plan type, month, then SEQ. This row repeats the first
  // four keys of the OPERTPPLANOSAUDEHIST row below.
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

  // Each period covers one year, ending the day before the anniversary of its start. The payment
  // limit is 29 days before the first anniversary of the period's end: 31 January 2021 gives 2
  // January 2022, and 14 July 2020 gives 15 June 2021.
  db.rows("PERIODOAQUIS",
          "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, DATALIMPGTO",
          {
              {1, 1, 2020y / 2 / 1, 2021y / 1 / 31, 1, 10, 2022y / 1 / 2},
              {1, 2, 2019y / 7 / 15, 2020y / 7 / 14, 1, 0, 2021y / 6 / 15},
          });

  db.rows("PERIODOCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOTIPOCALC, COMPET, SEQ",
          {
              {1, 2102, 2, 2021y / 2 / 1, 1},
          });

  db.rows("PROFTIPOAULA", "CODIGOEMPRESA, CODIGOPROFTIPOAULA, DESCRPROFTIPOAULA",
          {
              {1, 1, "Aula prática"},
          });

  db.rows("REAJUSTESALCONF", "CODIGOREAJUSTESALCONF, CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, CODIGOMOTIVO",
          {
              {1, 1, 1, 2020y / 5 / 1, 1},
          });

  db.rows("RECIBOFERIAS", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS",
          {
              {1, 1, 2019y / 2 / 1, 2020y / 7 / 1, 1},
          });

  db.rows("REFEICAOQTDE", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOESCALAREFEICAO, COMPETREFEICAO",
          {
              {1, 1, 1, 2021y / 1 / 1},
          });

  db.rows("REFEICAOQTDEDET", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOESCALAREFEICAO, COMPETREFEICAO, SEQ",
          {
              {1, 1, 1, 2021y / 1 / 1, 1},
          });

  // Contract 2 is the one with a notice row in the employees sample. The two tables below repeat
  // the same keys and type.
  db.rows("RESCISAO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, TIPORESCISAO",
          {
              {1, 1, 2, 5},
          });

  db.rows("RESCISAOREINT", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, TIPORESCISAO",
          {
              {1, 1, 2, 5},
          });

  db.rows("RESCISAOSIMUL", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, TIPORESCISAO",
          {
              {1, 1, 2, 5},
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

  // AFASTAMENTOESOCIAL 37 refers to the leave reason described in the eSocial sample. It equals
  // CODIGOSIT here, but the two are separate codes.
  db.rows("SITUACAO", "CODIGOSIT, DESCRSIT, AFASTAMENTOESOCIAL",
          {
              {37, "Suspensão Contrato - MP 936", 37},
          });

  db.rows("TABELACONTABIL", "CODIGOTABCTB, DESCRTABCTB, CODIGOGRUPOTABELACONTABIL, CODIGOHIST",
          {
              {1500, "INSS a Recolher", 0, 12},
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

  db.rows("VALORLINTRANSP", "CODIGOLINHAVT, DATAINICIAL, VALOR",
          {
              {1, 2021y / 1 / 1, 4.75},
          });
}

}  // namespace host::baseline::sample
