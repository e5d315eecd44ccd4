/*
 * The tests prepare rows, run upgrade() and compare the result: the cost report with its lines and
 * pay items, the partners' first history rows, a column with a new precision, and values carried
 * into new columns and a sequence. Two of them make the release fail on purpose and look at what
 * it leaves behind. A second upgrade() checks that nothing is added or told again.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_8_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_8_0);

TEST_P(Release_21_8_0, TheCostReportIsTiedToTheCustomersOwnPayItemsAndContractTypes) {
  // With this flag off for the pay items already there, only those inserted below can enter the
  // report.
  execute("update EVENTO set GRAVAREVENTO = 0");
  insert("EVENTO", "CODIGOEVENTO, CODIGOESTRUT, TIPOEVENTO, GRAVAREVENTO, EVENTOFORMARBASES",
         {{9001, "01.01.08.01", 1, 1, 0},
          {9002, "01.01.08.01", 1, 1, 0},
          {9003, "01.01.08.01", 3, 1, 0},
          {9004, "01.01.08.01", 1, 1, 1},
          {9005, "01.01.08.01.1", 1, 1, 0},
          {9006, "02.07.01.01", 3, 1, 0}});
  // Category 07 goes to group 1 and 11 to group 2; "1" and null belong to neither, and those types
  // get no group.
  insert("TIPOCONTRATO", "CODIGOTIPOCONTR, CATEGORIA",
         {{901, "07"}, {902, "11"}, {903, "11"}, {904, "1"}, {905, Null}});

  upgrade();
  upgrade();

  EXPECT_EQ(
      rows(
          "select CODIGOTIPOCONTR, CODIGOGRUPOTIPOCONTR from GRUPOTIPOCONTRATODET where CODIGOTIPOCONTR > 900 order by 1"),
      (Rows{"901|1", "902|2", "903|2"}));
  EXPECT_EQ(rows("select CODIGOCFGLAYOUTCUSTOIND, SEQ, TIPO, CODIGOEVENTO, TIPOPREVIDSOCIAL, TIPOACAO, DESCRICAOCOMPL "
                 "from CFGLAYOUTCUSTOINDDET where CODIGOCFGLAYOUTCUSTOIND in (2, 84, 86) order by 1, 2"),
            (Rows{"2|1|7|NULL|10|1|NULL", "2|2|1|9001|NULL|2|NULL", "2|3|1|9002|NULL|2|NULL", "84|1|1|9001|NULL|2|NULL",
                  "84|2|1|9002|NULL|2|NULL", "84|3|1|9006|NULL|2|d", "86|1|7|NULL|0|1|NULL", "86|2|8|NULL|0|1|NULL"}));
  EXPECT_EQ(count("CFGLAYOUTCUSTOIND"), 94);
  EXPECT_EQ(count("CFGLAYOUTCUSTOINDDET", "CODIGOEVENTO is null"), 28);
}

// A customer's own unique index refuses a pay item in the middle of a line: the next one takes its number.
TEST_P(Release_21_8_0, ThePayItemsOfACostLineAreNumberedOnFromWhatTheLineHolds) {
  execute("update EVENTO set GRAVAREVENTO = 0");
  insert("EVENTO", "CODIGOEVENTO, CODIGOESTRUT, TIPOEVENTO, GRAVAREVENTO, EVENTOFORMARBASES",
         {{9001, "01.01.08.01", 1, 1, 0}, {9002, "01.01.08.01", 1, 1, 0}, {9003, "01.01.08.02", 1, 1, 0}});
  // The row inserted below belongs to a line that the release has yet to make, which the foreign
  // key would refuse.
  dm.DeletarCONSTRAINTS("CFGLAYOUTCUSTOINDDET", "FKCFGLAYOUTCUSTOINDDETCFG");
  execute(
      "create unique index UNQCUSTOINDDETEVENTO on CFGLAYOUTCUSTOINDDET "
      "(CODIGOCFGLAYOUTCUSTOIND, CODIGOLAYOUTCUSTOINDFOLHA, CODIGOEVENTO)");
  insert("CFGLAYOUTCUSTOINDDET",
         "CODIGOCFGLAYOUTCUSTOIND, CODIGOLAYOUTCUSTOINDFOLHA, SEQ, TIPO, CODIGOEVENTO, TIPOACAO",
         {{2, 1, 5, 1, 9002, 2}});

  upgrade();

  // The line holds number 5, so the release goes on from 6. Pay item 9002 is refused by the index
  // and uses up no number: 9001 has 7 and 9003 has 8.
  EXPECT_EQ(rows("select SEQ, TIPO, CODIGOEVENTO from CFGLAYOUTCUSTOINDDET "
                 "where CODIGOCFGLAYOUTCUSTOIND = 2 and CODIGOLAYOUTCUSTOINDFOLHA = 1 order by SEQ"),
            (Rows{"5|1|9002", "6|7|NULL", "7|1|9001", "8|1|9003"}));
  EXPECT_EQ(rows("select SEQ, CODIGOEVENTO from CFGLAYOUTCUSTOINDDET "
                 "where CODIGOCFGLAYOUTCUSTOIND = 3 and CODIGOLAYOUTCUSTOINDFOLHA = 1 order by SEQ"),
            (Rows{"1|9001", "2|9002", "3|9003"}));
}

TEST_P(Release_21_8_0, AFailingQueryOfTheCostReportLeavesNoTransactionOpen) {
  // The report's query needs this column, and without it the upgrade fails midway.
  dm.DeletarCampo("TIPOCONTRATO", "CATEGORIA");

  EXPECT_THROW(upgrade(), EDatabaseError);

  EXPECT_FALSE(nDMConexao.Conexao().InTransaction());
}

TEST_P(Release_21_8_0, OnlyKnownPartnersWithoutTheRowGetTheirFirstHistoryRow) {
  insert("EMPRESA", "CODIGOEMPRESA", {{901}, {902}, {903}, {904}});
  insert("SOCIO", "CODIGOEMPRESA, CODIGOSOCIO", {{901, 1}, {901, 2}, {903, 1}, {904, 1}});
  // 901 names partner 2, who has only a later row and gets the first one. 902 names nobody, 903
  // names a partner 7 who does not exist, and 904 has the row of 1900-12-31 already.
  insert("CFGEMPRESAGEM", "CODIGOEMPRESA, SOCIORESPCNPJ", {{901, 2}, {902, Null}, {903, 7}, {904, 1}});
  insert("ESTABHISTORICOSOC", "CODIGOEMPRESA, CODIGOSOCIO, DATAHISTORICO",
         {{901, 2, 2020y / 1 / 1}, {904, 1, 1900y / 12 / 31}});

  upgrade();

  EXPECT_EQ(rows("select * from ESTABHISTORICOSOC where CODIGOEMPRESA > 900 order by CODIGOEMPRESA, DATAHISTORICO"),
            (Rows{"901|2|1900-12-31", "901|2|2020-01-01", "904|1|1900-12-31"}));
}

TEST_P(Release_21_8_0, TheIcmsReductionKeepsItsValuesAndOneThatDoesNotFitStopsTheRelease) {
  insert("CLASSEFISCAL", "CLASSEFISCAL", {{901}});
  insert("CFOP", "CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP", {{1, 1, 9901}});
  for (const auto& [id, reduction] : {std::pair{1, 33.33}, {2, 100.0}}) {
    insert("GRADETRIBUTARIAEXCECAO",
           "CODIGOEMPRESA, CODIGOESTAB, CODIGOPRODUTO, CLASSEFISCAL, SIGLAESTADO, CODIGOCFOP, CODIGOPESSOA, "
           "CODIGOCARACTERISTICA, REDUCAOICMS, DATAATUALIZACAO",
           {{1, 1, 31, 901, "SC", 9901, 1, id, reduction, 2021y / 1 / 1}});
  }
  const auto reductions = [] { return rows("select REDUCAOICMS from GRADETRIBUTARIAEXCECAO order by 1"); };

  // The new column has room for two digits before the point, so 100 does not fit. The release
  // stops, and both values must be as they were.
  EXPECT_THAT(failureOf([&] { upgrade(); }), HasSubstr("REDUCAOICMS"));
  EXPECT_EQ(reductions(), (Rows{"33.33", "100"}));

  execute("update GRADETRIBUTARIAEXCECAO set REDUCAOICMS = 0 where CODIGOCARACTERISTICA = 2");
  upgrade();
  // A third decimal is kept only in the changed column, so this shows that the second attempt went
  // through.
  execute("update GRADETRIBUTARIAEXCECAO set REDUCAOICMS = 99.999 where CODIGOCARACTERISTICA = 2");
  EXPECT_EQ(reductions(), (Rows{"33.33", "99.999"}));
}

TEST_P(Release_21_8_0, NewColumnsAndTheBranchSequenceStartFromWhatIsThere) {
  execute("update OPCAOSISTEMA set DESCRICAODARFCOTAS = '1'");
  insert("SINDCONTRIB", "CODIGOSIND, DATAINICIAL", {{1, 2003y / 4 / 1}});
  // The highest branch code is 700, so the sequence has to give 701 next.
  insert("AGENCIA", "CODIGOBANCO, NUMEROAGENCIA, CODIGOAGENCIABANC", {{1, 901, 700}});

  upgrade();

  EXPECT_EQ(row("select DOCDESCRICAOVENCIMENTO from OPCAOSISTEMA"), "1");
  EXPECT_EQ(row("select min(DATAEFEITO) from SINDCONTRIB"), "2003-04-01");
  EXPECT_EQ(row(FormatSQL("select %s from OPCAOSISTEMA", GetGenCommand("GEN_AGENCIA_CODIGOAGENCIABANC"))), "701");
}

// Every job service leaves the old XML, on every run; those that had another value are named.
TEST_P(Release_21_8_0, JobServicesLeaveTheOldXmlAndThoseThatUsedItAreTold) {
  // Both services end with "0", but only 91 had another value and is named.
  insert("JOBCONFIGSERVICO", "CODIGOJOBCONFIGSERVICO, IMPRELAC, EHXMLANTIGO", {{91, "0", "1"}, {92, "0", "0"}});

  upgrade();

  EXPECT_EQ(rows("select EHXMLANTIGO from JOBCONFIGSERVICO where CODIGOJOBCONFIGSERVICO > 90"), (Rows{"0", "0"}));
  EXPECT_THAT(notices, Contains(AllOf(testing::StartsWith("JOBCONFIGSERVICO: "), HasSubstr("91 (era \"1\")"),
                                      Not(HasSubstr("92 (era")))));
  notices.clear();
  upgrade();
  EXPECT_THAT(notices, Not(Contains(HasSubstr("JOBCONFIGSERVICO:"))));
}

}  // namespace
}  // namespace tests
