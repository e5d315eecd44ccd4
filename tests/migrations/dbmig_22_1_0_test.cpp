#include "host/fiscal_operations.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_1_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_1_0);

TEST_P(Release_22_1_0, MovesTheClosingAndExclusionEventsWithTheirExactCodes) {
  // More digits than a double holds.
  constexpr std::int64_t exclusion = 900'000'000'000'000'001;
  insert("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, VERSAOLEIAUTEESOCIAL",
         {{1, 901, "R-2098", 7}, {1, 902, "R-2099", 7}, {1, 903, "R-9000", 7}, {1, exclusion, "R-9000", 7}});
  insert("ESOCIALDADOS", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CAMPO, VALOR",
         {
             {1, 901, "COMPETENCIA", "01/10/2021"},
             {1, 902, "COMPETENCIA", "01/11/2021"},
             {1, 903, "COMPET", "01/12/2021"},
             {1, exclusion, "COMPET", "01/12/2021"},
             {1, exclusion, "CODIGOESOCIALTRANSACAO", "123456789012345679"},
             {1, exclusion, "EVENTO", "R-2010"},
         });

  upgrade();
  upgrade();

  EXPECT_EQ(row("select COMPETENCIA from ESOCIALDADOSR2098 where CODIGOESOCIALTRANSACAO = 901"), "2021-10-01");
  EXPECT_EQ(row("select COMPETENCIA, ENVIADOSOUTRAAPLICACAO from ESOCIALDADOSR2099 where CODIGOESOCIALTRANSACAO = 902"),
            "2021-11-01|NULL");
  EXPECT_EQ(row("select CODIGOESOCIALTRANSACAO, CODIGOESOCIALTRANSACAOEVENTO, EVENTO from ESOCIALDADOSR9000 "
                "where CODIGOESOCIALTRANSACAO in (903, 900000000000000001)"),
            "900000000000000001|123456789012345679|R-2010");
  // The exclusion that names no transaction has no place in the table.
  EXPECT_EQ(
      row("select CODIGOESOCIALTRANSACAO from ESOCIALDADOS where CODIGOESOCIALTRANSACAO in (901, 902, 903, 900000000000000001)"),
      "903");
}

// The release ends line 1 of 1811 in 2019; the customer had given it a later end, which is told.
TEST_P(Release_22_1_0, DatesOnlyTheAdjustmentRowsItNamesAndTellsAnEndItBringsForward) {
  for (int operation : {29748, 29875}) {
    CriarOperacaoFis(dm, operation, "Antiga", 58);
  }
  for (int operation : {1811, 29748, 29875}) {
    for (int seq : {1, 2})
      CriarOperacaoFisAjuste(dm, operation, {.seq = seq, .kind = 1, .start = 2015y / 1 / 1, .end = 2030y / 1 / 1});
  }

  upgrade();

  EXPECT_EQ(
      rows(
          "select CODIGOOPERACAOFIS, SEQ, DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS in (1811, 29748, 29875) order by 1, 2"),
      (Rows{"1811|1|2019-12-31", "1811|2|2030-01-01", "1811|3|2100-12-31", "29748|1|2030-01-01", "29748|2|2021-10-31",
            "29875|1|2100-12-31", "29875|2|2100-12-31"}));
  EXPECT_THAT(notices, Contains("OPERACAOFISAJUSTE: 1 registro(s) encerrado(s) em 31/12/2019 (CODIGOOPERACAOFIS, "
                                "SEQ: (1811, 1) até 01/01/2030)."));
}

// The refresh brings every error the catalogue knows up to date, also over a text of the customer's, and tells what
// that text was; an error of the customer's own and the rows it does not know stay.
TEST_P(Release_22_1_0, RefreshesTheSocketErrorsOverTheCustomersTextsAndTellsThemAndKeepsThoseItDoesNotKnow) {
  const std::string catalogue = "select * from DAVOERROSOQUETE where CODIGOERRO > 1 order by CODIGOERRO";
  const Rows shipped = rows(catalogue);
  ASSERT_THAT(shipped, Contains(HasSubstr("10060|WSAETIMEDOUT")));
  execute("delete from DAVOERROSOQUETE where CODIGOERRO = 10060");
  execute("update DAVOERROSOQUETE set DESCRICAO = 'Meu texto do acesso' where CODIGOERRO = 10013");
  execute("update DAVOERROSOQUETE set DESCRICAO = '  ', ORIENTACAO = null where CODIGOERRO = 10048");
  insert("DAVOERROSOQUETE", "CODIGOERRO, NOMEERRO, DESCRICAO", {{1, "MEU", "Do cliente"}});

  upgrade();

  EXPECT_EQ(rows(catalogue), shipped);
  EXPECT_EQ(row("select NOMEERRO, DESCRICAO from DAVOERROSOQUETE where CODIGOERRO = 1"), "MEU|Do cliente");
  EXPECT_THAT(
      notices,
      Contains(
          "DAVOERROSOQUETE.DESCRICAO: 1 código(s) receberam o texto oficial em lugar do que "
          "tinham: 10013 (era \"Meu texto do acesso\"). Os textos que tinham estão inteiros em DBMIG_TEXTOCLIENTE."));
  EXPECT_THAT(notices, Not(Contains(HasSubstr("DAVOERROSOQUETE.ORIENTACAO"))));
  EXPECT_THAT(notices, Not(Contains(HasSubstr("DAVOERROSOQUETE.NOMEERRO"))));
}

}  // namespace
}  // namespace tests
