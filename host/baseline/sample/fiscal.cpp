/*
 * Describes sample tax data for company 1: configuration per establishment, inbound and outbound
 * entries, tax adjustments, regime options and calculated totals. Each call gives a table, its
 * column list and rows whose values follow that list by position, so adding or moving a column
 * means editing each row of the call. Detail rows find their parent by repeating its keys, such as
 * company 1 and entry 1. The operation codes used here are described in the operations sample.
 */
#include "baseline/areas.h"

namespace host::baseline::sample {

void fiscal(Description& db) {
  db.rows("AUDITORCARACPRODUTO", "CODIGOCARACTERISTICA, DESCRICAOCARACTERISTICA",
          {
              {1, "Produto de padaria"},
          });

  db.rows("CFGEMPRESAFIS", "CODIGOEMPRESA",
          {
              {1},
          });

  // Establishment 2 appears in this table alone within the fiscal rows, so it has a configuration
  // but no entries, options or adjustments.
  db.rows("CFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
          {
              {1, 1},
              {1, 2},
          });

  db.rows("CFGIMPNFEOUTROS", "CODIGOEMPRESA, CODIGOESTAB",
          {
              {1, 1},
          });

  db.rows("CFGIMPSPEDFISOUTROS", "CODIGOEMPRESA, CODIGOESTAB",
          {
              {1, 1},
          });

  db.rows("CFGSPEDFIS", "CODIGOEMPRESA, CODIGOESTAB",
          {
              {1, 1},
          });

  db.rows("CFOPPERDCOMP", "CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP",
          {
              {1, 1, 5102},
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

  // The amount is the sum of the two detail rows below: 300 + 10.45 = 310.45. Changing either side
  // alone breaks the match.
  db.rows("EFDAJUSTEPISCOFINS", "CODIGOEMPRESA, CODIGOESTAB, SEQ, VALORAJUSTE",
          {
              {1, 1, 1, 310.45},
          });

  db.rows("EFDAJUSTEPISCOFINSDET", "CODIGOEMPRESA, CODIGOESTAB, SEQAJUSTE, SEQ, VALORAJUSTE",
          {
              {1, 1, 1, 1, 300},
              {1, 1, 1, 2, 10.45},
          });

  // This table has its own key, CHAVELCTOFISENTRETIDO, unlike the SPED rows that follow, which are
  // keyed by CHAVELCTOFISENT.
  db.rows("LCTOFISENTRETIDO", "CODIGOEMPRESA, CHAVELCTOFISENTRETIDO, VALORIRRF",
          {
              {1, 1, 22.5},
          });

  db.rows("LCTOFISENTSPEDC120", "CODIGOEMPRESA, CHAVELCTOFISENT, SEQ, NUMDOCIMP",
          {
              {1, 1, 1, "2101234567"},
          });

  // CFOP 1102 marks an inbound operation, and the matching outbound row below uses 5102. The first
  // digit of a CFOP gives the direction: 1 for entries and 5 for exits within the state.
  db.rows("LCTOFISENTSPEDC191", "CODIGOEMPRESA, CHAVELCTOFISENT, CODIGOCFOP, CST, ALIQIMPOSTO, VALORFCP",
          {
              {1, 1, 1102, 0, 17, 8.4},
          });

  db.rows("LCTOFISENTSPEDC500", "CODIGOEMPRESA, CHAVELCTOFISENT, VALORFORNECIDO",
          {
              {1, 1, 480.9},
          });

  // Parent of the LCTOFISSAI detail rows below: they repeat company 1 and CHAVELCTOFISSAI 1, so
  // this key cannot change alone.
  db.rows("LCTOFISSAI", "CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOESTAB",
          {
              {1, 1, 1},
          });

  db.rows("LCTOFISSAIRETIDO", "CODIGOEMPRESA, CHAVELCTOFISSAI, VALORIRRF",
          {
              {1, 1, 15},
          });

  db.rows("LCTOFISSAISPEDC191", "CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOCFOP, CST, ALIQIMPOSTO, VALORFCP",
          {
              {1, 1, 5102, 0, 17, 8.4},
          });

  db.rows("LCTOFISSAISPEDC500", "CODIGOEMPRESA, CHAVELCTOFISSAI, VALORFORNECIDO",
          {
              {1, 1, 480.9},
          });

  db.rows("LCTOFISSAISUBTRIBUT", "CODIGOEMPRESA, CHAVELCTOFISSAI, SEQ",
          {
              {1, 1, 1},
          });

  db.rows("LCTOINV", "CODIGOEMPRESA, CODIGOESTAB, DATAINV, CODIGOPRODUTO, VALORMEDIOICMS",
          {
              {1, 1, 2020y / 12 / 31, 1, 0.87},
          });

  db.rows("OPCAOCONTPATRONAL", "CODIGOEMPRESA, DATAINICIAL",
          {
              {1, 2020y / 1 / 1},
          });

  db.rows("OPCAOEFD", "CODIGOEMPRESA, CODIGOESTAB, DATAEFD, RECEITAENQUADEXCLUSAOBC",
          {
              {1, 1, 2020y / 1 / 1, 1},
          });

  // From here to OPCAOICMSSP the tables have the same shape, but each names its date column after
  // its state, so a row copied from one to another needs that column renamed.
  db.rows("OPCAOICMSES", "CODIGOEMPRESA, CODIGOESTAB, DATAICMSES",
          {
              {1, 1, 2020y / 1 / 1},
          });

  db.rows("OPCAOICMSMG", "CODIGOEMPRESA, CODIGOESTAB, DATAICMSMG",
          {
              {1, 1, 2020y / 1 / 1},
          });

  db.rows("OPCAOICMSRJ", "CODIGOEMPRESA, CODIGOESTAB, DATAICMSRJ",
          {
              {1, 1, 2020y / 1 / 1},
          });

  db.rows("OPCAOICMSRN", "CODIGOEMPRESA, CODIGOESTAB, DATAICMSRN",
          {
              {1, 1, 2020y / 1 / 1},
          });

  db.rows("OPCAOICMSSC", "CODIGOEMPRESA, CODIGOESTAB, DATAICMSSC",
          {
              {1, 1, 2020y / 1 / 1},
          });

  db.rows("OPCAOICMSSP", "CODIGOEMPRESA, CODIGOESTAB, DATAICMSSP",
          {
              {1, 1, 2020y / 1 / 1},
          });

  db.rows("OPCAOSSIMPLESFEDERAL", "CODIGOEMPRESA, DATAINICIAL",
          {
              {1, 2020y / 1 / 1},
          });

  // The last two columns hold codes from TABSSIMPLES: 1 for the ICMS reduction, 2 for the ISSQN
  // increase. The 2019 row has no increase and says so with Null, since rows in one call share one
  // column list. From 1 July 2020 both codes are set.
  db.rows("OPCAOSSIMPLESFEDERALRED",
          "CODIGOEMPRESA, CODIGOESTAB, DATASSIMPLESFEDERAL, CODTABSSREDICMS, CODTABSSMAJISSQN",
          {
              {1, 1, 2019y / 1 / 1, 1, Null},
              {1, 1, 2020y / 7 / 1, 1, 2},
          });

  db.rows("OUTRAOPERACAOICMSES",
          "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, VALOROUTRAOPERACAOFIS",
          {
              {1, 1, 45045, 2021y / 1 / 31, 1, 60},
          });

  db.rows("OUTRAOPERACAOICMSGO",
          "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, VALOROUTRAOPERACAOFIS",
          {
              {1, 1, 40001, 2021y / 1 / 31, 1, 150.75},
          });

  db.rows("OUTRAOPERACAOICMSMG",
          "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, VALOROUTRAOPERACAOFIS",
          {
              {1, 1, 45045, 2021y / 1 / 31, 1, 250.5},
          });

  // The two rows agree on company, establishment, operation and date, so SEQ separates them. One
  // leaves ORIGEMDADO null and the other sets it, covering both states of that column.
  db.rows("OUTRAOPERACAOICMSRJ",
          "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, VALOROUTRAOPERACAOFIS, ORIGEMDADO",
          {
              {1, 1, 45045, 2021y / 1 / 31, 1, 80, Null},
              {1, 1, 45045, 2021y / 1 / 31, 2, 35.1, 2},
          });

  db.rows("OUTRAOPERACAOSUBTRIBUT",
          "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, VALOROUTRAOPERACAOFIS",
          {
              {1, 1, 45045, 2021y / 1 / 31, 1, 42},
          });

  // CODITEMIPM is text and holds both a code-like value and a plain word, so it cannot be treated
  // as a number.
  db.rows("PRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO, CODITEMIPM",
          {
              {1, 31, "SPDIPAM11"},
              {1, 32, "Cooperativas"},
          });

  db.rows("RELACPRODUTOFORNEC", "CODIGOEMPRESA, CODIGOPESSOA, CODIGOPRODUTOFORNEC, CODIGOPRODUTO",
          {
              {1, 1, "FAR-25", 1},
          });

  db.rows("RELACSERVICONATUREZA", "CODIGOEMPRESA, SEQ, CODIGOCFOP",
          {
              {1, 1, 1933},
          });

  db.rows("SPEDFIS0220", "CODIGOEMPRESA, CODIGOPRODUTO, UNIDADE",
          {
              {1, 1, "CX"},
          });

  db.rows("SUBTRIBUTINSCRESTAD", "CODIGOEMPRESA, CODIGOESTAB, SIGLAESTADO, DIAVENCIMENTO",
          {
              {1, 1, "PR", 10},
          });

  db.rows("TABSSIMPLES", "CODIGO, DESCRICAO",
          {
              {1, "Redução de ICMS"},
              {2, "Majoração de ISSQN"},
          });

  // The quantity has three decimal places, 1250.375, so rounding it to two anywhere on the way
  // would change it.
  db.rows("TOTALEFDDEBITO", "CODIGOEMPRESA, COMPETENCIA, SEQ, QUANTBC",
          {
              {1, 2021y / 1 / 1, 1, 1250.375},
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
