#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_4_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_4_1);

TEST_P(Release_21_4_1, JobsKeepTheirRowsKeysAndTriggersWhenTheKeysWiden) {
  insert("JOBPARAMETRO", "CODIGOJOBPARAMETRO, PARAMETRO", {{40, "PPASTA"}});
  insert("JOBCONFIGURACAODETPARAM", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, CODIGOJOBPARAMETRO, VALOR",
         {{500, 12, 1, 40, "Notas"}});
  execute("update JOBCONFIGURACAODET set CODIGOBUILDULTIMO = 31, CODIGOBUILDROTINAULTIMO = 1 where CODIGOJOB = 500");

  upgradeUntil("add constraint FKJOBBUILDJOBCFG");
  upgrade();

  EXPECT_EQ(row("select C.CODIGOJOBAGENDA, C.CODIGOJOBCFG, D.CODIGOBUILDULTIMO, P.VALOR from JOBCONFIGURACAO C "
                "join JOBCONFIGURACAODET D on D.CODIGOJOBCFG = C.CODIGOJOBCFG "
                "join JOBCONFIGURACAODETPARAM P on P.CODIGOJOBCFG = C.CODIGOJOBCFG where P.CODIGOJOBPARAMETRO = 40"),
            "7|12|31|Notas");
  for (const char* parent : {"JOBAGENDA", "JOBBUILD", "JOBCONFIGURACAODET", "JOBPARAMETRO"}) {
    EXPECT_THROW(execute(Format("delete from %s", parent)), EDatabaseError) << parent;
  }
  insert("JOBCONFIGURACAO", "CODIGOJOB, NOME", {{500, "Sem chave"}});
  insert("JOBPARAMETRO", "PARAMETRO", {{"PNOVO"}});
  EXPECT_EQ(count("JOBCONFIGURACAO", "NOME = 'Sem chave' and CODIGOJOBCFG > 12"), 1);
  EXPECT_EQ(count("JOBPARAMETRO", "PARAMETRO = 'PNOVO' and CODIGOJOBPARAMETRO > 40"), 1);
  insert("JOBBUILD", "CODIGOJOB, CODIGOJOBCFG, CODIGOBUILD, CODIGOBUILDROTINA, CODIGOJOBOBJETO",
         {{500, 12, 9'999'999'999, 1, 1}});
}

TEST_P(Release_21_4_1, TheIssLayoutMakesRoomForItsNewFieldOnlyOnce) {
  insert("CAMPOVERSAOISS", "CODIGOCAMPO, CODIGOVERSAO, ORDEM", {{36, 74, 7}, {44, 74, 8}, {44, 75, 8}});

  upgrade();
  upgrade();

  EXPECT_EQ(
      rows("select CODIGOVERSAO, CODIGOCAMPO, ORDEM from CAMPOVERSAOISS where CODIGOVERSAO in (74, 75) order by 1, 3"),
      (Rows{"74|36|7", "74|2|8", "74|44|9", "75|44|8"}));
}

TEST_P(Release_21_4_1, RioGrandeDoSulEndsOnlyTheNamedCodeAndGetsItsAnnexes) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS", {{18218, "Do cliente", 20}});
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE",
         {{18218, 1, 7, 2015y / 1 / 1, 2100y / 12 / 31, "051800"},
          {18218, 2, 7, 2015y / 1 / 1, 2100y / 12 / 31, "051801"},
          {18218, 3, 7, 2015y / 1 / 1, 2100y / 12 / 31, "051800 "}});

  upgrade();

  EXPECT_EQ(rows("select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 18218 order by SEQ"),
            (Rows{"2020-12-31", "2100-12-31", "2020-12-31"}));
  EXPECT_EQ(
      row("select O.CLASSIFOPERACAOFIS, A.CODIGOAJUSTE, A.DATAFINAL, X.CODIGOANEXO from OPERACAOFIS O "
          "join OPERACAOFISAJUSTE A on A.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS "
          "join ANEXORSOPERACAOFIS X on X.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS where O.CODIGOOPERACAOFIS = 74695"),
      "ANEXO 502 159|052159|2028-12-31|159");
}

TEST_P(Release_21_4_1, S5013DetailsMoveUnderTheirReturnsFirstWorkplace) {
  constexpr std::string_view ofTheReturn = "CODIGOESOCIALTRANSACAO = 5013 and SEQESTABLOT = 1";

  upgradeUntil("add constraint PKESOCIALRET5013BASEPERANTE");
  upgrade();

  EXPECT_EQ(row(Format("select TPINSC, NRINSC, CODLOTACAO from ESOCIALRET5013IDEESTABLOT where %s", ofTheReturn)),
            "1|11222333|0");
  for (const char* detail : {"ESOCIALRET5013DPSPERANTE", "ESOCIALRET5013BASEPERANTE"})
    EXPECT_EQ(count(detail, ofTheReturn), 2) << detail;
  execute("delete from ESOCIALEVENTORETORNO5013");
  for (const char* detail : {"DPSPERANTE", "BASEPERANTE", "DPSPERAPUR", "BASEPERAPUR"})
    EXPECT_EQ(count(Format("ESOCIALRET5013%s", detail)), 0) << detail;
}

// A registration number in a column that the customer widened may not fit the return's new group: the release stops
// before its first change, naming the return by key, and carries the number that the customer then gives it.
TEST_P(Release_21_4_1, ARegistrationNumberLongerThanTheGroupsStopsTheReleaseBeforeItsFirstChange) {
  execute(onFirebird() ? "alter table ESOCIALEVENTORETORNO5013 alter NRINSC type varchar(25)"
                       : "alter table ESOCIALEVENTORETORNO5013 alter column NRINSC type varchar(25)");
  const std::string longNumber = "11.222.333/0001-81 MATRIZ";
  execute(Format("update ESOCIALEVENTORETORNO5013 set NRINSC = '%s' where EVENTO = 'S-5013'", longNumber));
  // Trailing blanks are not the number's: the server drops them where they do not fit.
  insert("ESOCIALEVENTORETORNO5013", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, TPINSC, NRINSC",
         {{1, 5013, "S-5013 retificado", 1, "112223330001    "}});

  const std::string stop = failureOf([&] { upgrade(); });

  EXPECT_THAT(stop, AllOf(HasSubstr("ESOCIALRET5013IDEESTABLOT.NRINSC"), HasSubstr("15 caracteres"),
                          HasSubstr("1 retorno(s)"), HasSubstr("(1, 5013, S-5013, " + longNumber + ")")));
  EXPECT_THAT(stop, testing::Not(AnyOf(HasSubstr("too long"), HasSubstr("truncation"))));
  EXPECT_FALSE(dm.TabelaCampoExiste("ESOCIALRET5013IDEESTABLOT"));
  EXPECT_FALSE(dm.TabelaCampoExiste("DAVOCONFIGURACAO", "HORAOBTERPESQUISA"));

  execute("update ESOCIALEVENTORETORNO5013 set NRINSC = '11222333000181' where EVENTO = 'S-5013'");
  upgrade();

  EXPECT_EQ(rows("select EVENTO, trim(NRINSC) from ESOCIALRET5013IDEESTABLOT order by EVENTO"),
            (Rows{"S-5013|11222333000181", "S-5013 retificado|112223330001"}));
}

TEST_P(Release_21_4_1, ApiClientsAreRemovedOnFirebirdOnlyAndThatIsTold) {
  const std::int64_t clients = count("CLIENTEAPITERCEIROS");
  ASSERT_GT(clients, 0);

  upgrade();

  EXPECT_EQ(count("CLIENTEAPITERCEIROS") == 0, onFirebird());
  EXPECT_EQ(dm.TabelaCampoExiste("CLIENTEAPITERCEIROS", "CODIGOESCRIT"), onFirebird());
  const auto told =
      Contains(AllOf(HasSubstr(Format("CLIENTEAPITERCEIROS: %d cliente(s) da API de terceiros excluído(s)", clients)),
                     HasSubstr("(CODIGOCLIENTE: (")));
  if (onFirebird()) {
    EXPECT_THAT(notices, told);
  } else {
    EXPECT_THAT(notices, testing::Not(told));
  }
}

TEST_P(Release_21_4_1, ACustomersOperationUnderANewCodeGetsNoAdjustmentLineNorAnnexLink) {
  constexpr CustomersOperation operations[]{{74684, 20}, {74696, 20}};
  expectCustomersOperationsKeptWithoutLines(operations);
  EXPECT_EQ(count("ANEXORSOPERACAOFIS", "CODIGOOPERACAOFIS in (74684, 74696)"), 0);
}

}  // namespace
}  // namespace tests
