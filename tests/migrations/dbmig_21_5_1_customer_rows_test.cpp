#include "support/published_tables.h"
#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_21_5_1 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_21_5_1);

// The situations of leave reason 37 that still hold the text the application shipped take the new one; a situation to
// which the customer gave a text of its own, or none, keeps it, and the user is told which.
TEST_P(CustomerRows_21_5_1, TheCustomersOwnSituationTextIsKeptAndTold) {
  insert("SITUACAO", "CODIGOSIT, DESCRSIT, AFASTAMENTOESOCIAL",
         {{60, "Lay-off acordo coletivo", 37},
          {61, "Suspensão Contrato - MP 936", 37},
          {62, "Suspensão Contrato - MP 936", 5},
          {63, Null, 37}});

  upgrade();

  EXPECT_EQ(rows("select DESCRSIT from SITUACAO where CODIGOSIT in (37, 60, 61, 62, 63) order by CODIGOSIT"),
            (Rows{"Suspensão Contrato - MPV 1.045", "Lay-off acordo coletivo", "Suspensão Contrato - MPV 1.045",
                  "Suspensão Contrato - MP 936", "NULL"}));
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("SITUACAO:"), HasSubstr("2 situação"), HasSubstr("CODIGOSIT: 60, 63)"))));
}

// The links of the vacation thirds to their advance go before the release links structure 03.01.50.02 anew. The
// links that the customer made for the items of 03.01.51.07 get none back, and those of 03.01.50.02 that were
// otherwise take the new form: the user is told of both before they go.
TEST_P(CustomerRows_21_5_1, TheAdvanceLinksThatGoOrAreMadeAnewAreTold) {
  insert("EVENTO", "CODIGOEVENTO, CODIGOESTRUT", {{9001, "03.01.50.02"}, {9002, "03.01.51.07"}});
  execute(
      "insert into EVENTOANTECIPFERIAS (CODIGOEVENTOANTECIP, CODIGOEVENTO, DATAINICIAL, TIPOEVENTO) "
      "select A.CODIGOEVENTO, E.CODIGOEVENTO, date '2021-03-01', 1 from EVENTO A, EVENTO E "
      "where A.CODIGOESTRUT = '03.07.01.01' and E.CODIGOEVENTO in (9001, 9002)");
  ASSERT_EQ(count("EVENTOANTECIPFERIAS", "CODIGOEVENTO in (9001, 9002)"), 2);

  upgrade();

  EXPECT_EQ(count("EVENTOANTECIPFERIAS", "CODIGOEVENTO = 9002"), 0);
  EXPECT_EQ(rows("select DATAINICIAL, TIPOEVENTO from EVENTOANTECIPFERIAS where CODIGOEVENTO = 9001"),
            Rows{"1900-01-01|2"});
  const std::string key = "(CODIGOEVENTOANTECIP, CODIGOEVENTO, DATAINICIAL: (";
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("EVENTOANTECIPFERIAS:"), HasSubstr("1 vínculo"),
                                      HasSubstr("sem substituto " + key), HasSubstr(", 9002, 2021-03-01))"))));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("EVENTOANTECIPFERIAS:"), HasSubstr("03.01.50.02"),
                                      HasSubstr("refeitos"), HasSubstr(key), HasSubstr(", 9001, 2021-03-01))"))));
}

// Of many links that go, the first few are named by their keys, as of any rows a notice counts.
TEST_P(CustomerRows_21_5_1, OfManyAdvanceLinksThatGoTheFirstFewAreNamed) {
  for (int event = 9101; event <= 9112; ++event)
    insert("EVENTO", "CODIGOEVENTO, CODIGOESTRUT", {{event, "03.01.51.07"}});
  execute(
      "insert into EVENTOANTECIPFERIAS (CODIGOEVENTOANTECIP, CODIGOEVENTO, DATAINICIAL, TIPOEVENTO) "
      "select A.CODIGOEVENTO, E.CODIGOEVENTO, date '2021-03-01', 1 from EVENTO A, EVENTO E "
      "where A.CODIGOESTRUT = '03.07.01.01' and E.CODIGOEVENTO between 9101 and 9112");

  upgrade();

  EXPECT_EQ(count("EVENTOANTECIPFERIAS", "CODIGOEVENTO between 9101 and 9112"), 0);
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("EVENTOANTECIPFERIAS: 12 vínculo(s)"), HasSubstr(", 9101, 2021-03-01)"),
                                      HasSubstr(", 9110, 2021-03-01), ...)"), testing::Not(HasSubstr("9111")))));
}

// The risk factors of the new list are written anew. One that the customer had since before the list keeps its start,
// so that what was recorded under it stays valid; one that started later takes the list's. Where a text of the
// customer's gives way to the list's, the user is told which factor.
TEST_P(CustomerRows_21_5_1, ARiskFactorOfTheListKeepsAnEarlierStartAndTellsWhereItsTextGoes) {
  const PublishedTables tables({{TabelaPublicada::AgentesNocivos,
                                 "code\tdescription\n01.01.001\tPó de lua\n01.01.002\tLuar\n09.01.001\tNada\n"}});
  struct Case {
    std::string code;
    std::string text;
    TDate start;
  };
  const std::vector<Case> cases{{"01.01.001", "Poeira do cliente", 2018y / 1 / 1},
                                {"01.01.002", "Luar", 2021y / 6 / 1}};
  for (const Case& each : cases) {
    if (count("FATORRISCO", Format("CODIGOFATORRISCO = '%s'", each.code)) == 0)
      insert("FATORRISCO", "CODIGOFATORRISCO, DESCRFATORRISCO", {{each.code, each.text}});
    execute(FormatSQL("update FATORRISCO set DESCRFATORRISCO = %s, DATAINICIAL = %s where CODIGOFATORRISCO = %s",
                      each.text, each.start, each.code));
  }
  execute("delete from FATORRISCO where CODIGOFATORRISCO = '09.01.001'");
  insert("FATORRISCO", "CODIGOFATORRISCO, DESCRFATORRISCO", {{"01.00.999", "Meu fator de risco"}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOFATORRISCO, DESCRFATORRISCO, DATAINICIAL from FATORRISCO order by 1"),
            (Rows{"01.01.001|Pó de lua|2018-01-01", "01.01.002|Luar|2021-01-01", "09.01.001|Nada|2021-01-01"}));
  EXPECT_THAT(notices, Contains("FATORRISCO: 1 fator(es) de risco tiveram a descrição substituída pela da tabela 24 do "
                                "eSocial (CODIGOFATORRISCO: 01.01.001 (era \"Poeira do cliente\")). Os textos que "
                                "tinham estão inteiros em DBMIG_TEXTOCLIENTE."));
  EXPECT_EQ(rows("select TABELA, COLUNA, CHAVE, TEXTO from DBMIG_TEXTOCLIENTE where TABELA = 'FATORRISCO'"),
            (Rows{"FATORRISCO|DESCRFATORRISCO|01.01.001|Poeira do cliente"}));
  EXPECT_THAT(notices,
              Contains(testing::AllOf(
                  testing::StartsWith("FATORRISCO: "),
                  HasSubstr("não tem foram excluído(s) (CODIGOFATORRISCO: 01.00.999 (\"Meu fator de risco\")"))));
}

// A factor of the list is the customer's row given the list's text: what else it holds stays, an end of the
// customer's in a column of the name that the release adds and a column of the customer's own among it.
TEST_P(CustomerRows_21_5_1, ARiskFactorOfTheListKeepsTheCustomersOwnValues) {
  const PublishedTables tables(
      {{TabelaPublicada::AgentesNocivos, "code\tdescription\n01.01.001\tPó de lua\n01.01.002\tLuar\n"}});
  execute("alter table FATORRISCO add DATAFINAL date");
  execute("alter table FATORRISCO add MEUCAMPO varchar(20)");
  execute("delete from FATORRISCO where CODIGOFATORRISCO in ('01.01.001', '01.01.002')");
  insert("FATORRISCO", "CODIGOFATORRISCO, DESCRFATORRISCO, DATAINICIAL, DATAFINAL, MEUCAMPO",
         {{"01.01.001", "Poeira", 2018y / 1 / 1, 2021y / 4 / 28, "do cliente"}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOFATORRISCO, DESCRFATORRISCO, DATAINICIAL, DATAFINAL, MEUCAMPO from FATORRISCO "
                 "order by 1"),
            (Rows{"01.01.001|Pó de lua|2018-01-01|2021-04-28|do cliente", "01.01.002|Luar|2021-01-01|NULL|NULL"}));
}

}  // namespace
}  // namespace tests
