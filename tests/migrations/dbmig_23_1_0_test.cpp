#include "host/fiscal_operations.h"
#include "host/query.h"
#include "support/chain.h"
#include "support/published_tables.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_23_1_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_23_1_0);

TEST_P(Release_23_1_0, DatesTheActivitiesAndNeverReplacesATextByALabel) {
  const PublishedTables tables(
      {{TabelaPublicada::SubclassesCNAE, "code\tdescription\n6410-7/00\tBanco\n6201-5/01\tPrograma\n"}});
  insert("ATIVFEDERAL", "CODIGOATIVFEDERAL, DESCRATIVFEDERAL, PERCPARTESAT",
         {{"6201-5/00", "Encerrada", 9},
          {"6201-5/02", "Já cadastrada", 9},
          {"6410-7/00", "Antiga", 9},
          {"6423-9/00", "Minha", 9},
          {"8720-4/99", "Curta", 9}});

  upgrade();
  upgrade();

  EXPECT_EQ(rows("select DESCRATIVFEDERAL, PERCPARTESAT, DATAINICIAL, DATAFINAL from ATIVFEDERAL "
                 "where CODIGOATIVFEDERAL between '6201-5/00' and '6423-9/00' order by CODIGOATIVFEDERAL"),
            (Rows{"Encerrada|9|1900-01-01|2020-06-30", "Programa|1|2020-07-01|NULL", "Já cadastrada|9|1900-01-01|NULL",
                  "Banco|1|1900-01-01|NULL", "Minha|2|1900-01-01|NULL"}));
  EXPECT_THAT(row("select DESCRATIVFEDERAL from ATIVFEDERAL where CODIGOATIVFEDERAL = '6438-7/01'"),
              HasSubstr("código 6438-7/01"));
  EXPECT_EQ(CharLength(row("select DESCRATIVFEDERAL from ATIVFEDERAL where CODIGOATIVFEDERAL = '8720-4/99'")), 178);
  // Told once, by the run that changed the rates.
  const auto rates = [](const std::string& each) { return each.starts_with("ATIVFEDERAL: o percentual do SAT"); };
  EXPECT_EQ(std::ranges::count_if(notices, rates), 1);
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("ATIVFEDERAL: o percentual do SAT"), HasSubstr("6410-7/00 de 9.00 para 1.00"),
                             HasSubstr("6423-9/00 de 9.00 para 2.00"))));
  // The published texts went over the customer's, and a notice keeps those.
  EXPECT_THAT(notices, Contains(AllOf(testing::StartsWith("ATIVFEDERAL"), HasSubstr("6410-7/00"), HasSubstr("Antiga"),
                                      HasSubstr("8720-4/99"), HasSubstr("Curta"))));
}

// Columns of the customer's with the names and types of the release's periods are taken as they are, with their values:
// a start of the customer's moves to the release's, and an end later than the release's moves to it, each told with
// what it was; an end of the customer's that comes earlier stays.
TEST_P(Release_23_1_0, TheCustomersOwnPeriodsOfTheActivitiesAreToldWhereTheyMove) {
  execute("alter table ATIVFEDERAL add DATAINICIAL date");
  execute("alter table ATIVFEDERAL add DATAFINAL date");
  execute(
      "update ATIVFEDERAL set DATAINICIAL = '2015-03-01', DATAFINAL = '2024-12-31' where CODIGOATIVFEDERAL = "
      "'1091-1/00'");
  execute("update ATIVFEDERAL set DATAINICIAL = '2010-01-01' where CODIGOATIVFEDERAL = '7820-5/00'");
  insert("ATIVFEDERAL", "CODIGOATIVFEDERAL, DESCRATIVFEDERAL, PERCPARTESAT, DATAFINAL",
         {{"1610-2/01", "Serraria", 2, 2019y / 12 / 31}});

  // A run after one that was cut off leaves the same.
  for (int run : {1, 2}) {
    notices.clear();
    upgrade();

    EXPECT_EQ(rows("select CODIGOATIVFEDERAL, DATAINICIAL, DATAFINAL from ATIVFEDERAL where CODIGOATIVFEDERAL in "
                   "('1091-1/00', '1610-2/01', '7820-5/00') order by 1"),
              (Rows{"1091-1/00|1900-01-01|2020-06-30", "1610-2/01|1900-01-01|2019-12-31", "7820-5/00|1900-01-01|NULL"}))
        << "run " << run;
    if (run == 1) {
      EXPECT_THAT(notices, Contains("ATIVFEDERAL: 2 registro(s) passaram a começar em 01/01/1900, antes da data "
                                    "inicial que tinham (CODIGOATIVFEDERAL: 1091-1/00 de 01/03/2015, 7820-5/00 de "
                                    "01/01/2010)."));
      EXPECT_THAT(
          notices,
          Contains(
              "ATIVFEDERAL: 1 registro(s) encerrado(s) em 30/06/2020 (CODIGOATIVFEDERAL: 1091-1/00 até 31/12/2024)."));
    }
  }
}

TEST_P(Release_23_1_0, ReordersTheESocialEventsAndShiftsTheOthersOnce) {
  execute("delete from ESOCIALPRECED");
  insert(
      "ESOCIALPRECED", "ESCRITURACAO, EVENTO, ORDEM",
      {{1, "S-3000", 7}, {1, "S-1000", 7}, {1, "S-2210", 7}, {1, "S-1030", 7}, {1, "S-8299", 40}, {2, "R-1070", 60}});

  upgrade();
  upgrade();

  EXPECT_EQ(
      rows("select EVENTO, ORDEM from ESOCIALPRECED order by 2"),
      (Rows{"S-3000|0", "S-3500|1", "S-1000|2", "S-2210|10", "S-5501|35", "S-8299|41", "R-1070|60", "S-1030|99"}));
}

TEST_P(Release_23_1_0, AC191RecordKeepsItsAmountAndMayNowRepeat) {
  constexpr const char* key = "CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOCFOP, CST, ALIQIMPOSTO";
  insert("LCTOFISSAISPEDC191", Format("%s, VALORFCP", key), {{1, 901, 5102, 0, 17, 3.25}});

  upgrade();

  insert("LCTOFISSAISPEDC191", Format("%s, SEQ", key), {{1, 901, 5102, 0, 17, 2}});
  EXPECT_EQ(rows("select SEQ, VALORFCP from LCTOFISSAISPEDC191 where CHAVELCTOFISSAI = 901 order by 1"),
            (Rows{"1|3.25", "2|NULL"}));
}

TEST_P(Release_23_1_0, ASecondRunAddsNoRowAndKeepsWhatTheCustomerEntered) {
  upgrade();
  execute("update CONFIGURADORINTELIGENTE set REGIMETRIBUTARIO = 'S'");
  insert("EMPRESA", "CODIGOEMPRESA", {{901}});

  upgrade();

  EXPECT_EQ(
      rows(
          "select CODIGOEMPRESA, REGIMETRIBUTARIO from CONFIGURADORINTELIGENTE where CODIGOEMPRESA in (1, 901) order by 1"),
      (Rows{"1|S", "901|NULL"}));
  EXPECT_EQ(rows("select CODIGOCAMPO from CAMPOVERSAOISS where CODIGOVERSAO = 88 order by ORDEM"),
            (Rows{"36", "209", "136", "44"}));
  EXPECT_EQ(count("CAMPOVALORESISS", "CODIGOVERSAO = 88"), 10);
  EXPECT_EQ(count("MOTIVORESTCOMPLSPED"), 45);
  EXPECT_THAT(row("select DESCRICAO from MOTIVORESTCOMPLSPED where CODMOTIVORESTCOMPLSPED = 'RS852'"),
              testing::AllOf(HasSubstr("estorno do COMPLEMENTO-ST"), testing::EndsWith("no código RS352")));
}

// Every company takes one row, whether the table is new or the customer has one already that holds some of them or
// refuses some.
TEST_P(Release_23_1_0, EachCompanyTakesOneConfiguratorRowUnlessTheTableHasItOrRefusesIt) {
  struct Case {
    const char* name;
    std::vector<const char*> before;
    Rows rows;
  };
  const std::vector<Case> cases{
      {"new table", {}, {"1|NULL", "901|NULL", "902|NULL", "32767|NULL"}},
      {"the customer's, with a company",
       {"create table CONFIGURADORINTELIGENTE (CODIGOEMPRESA smallint not null primary key, "
        "REGIMETRIBUTARIO varchar(1), DATAOPCAOREGIME date)",
        "insert into CONFIGURADORINTELIGENTE (CODIGOEMPRESA, REGIMETRIBUTARIO) values (901, 'S')"},
       {"1|NULL", "901|S", "902|NULL", "32767|NULL"}},
      {"the customer's, for its own companies",
       {"create table MINHASEMPRESAS (CODIGOEMPRESA smallint not null primary key)",
        "insert into MINHASEMPRESAS values (902)",
        "create table CONFIGURADORINTELIGENTE (CODIGOEMPRESA smallint not null primary key references MINHASEMPRESAS, "
        "REGIMETRIBUTARIO varchar(1), DATAOPCAOREGIME date)"},
       {"902|NULL"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    use(databaseBefore(GetParam(), Sample::With, pluginOf("23.1.0")));
    insert("EMPRESA", "CODIGOEMPRESA", {{901}, {902}, {32767}});
    for (const char* sql : each.before) execute(sql);

    upgrade();

    EXPECT_EQ(rows("select CODIGOEMPRESA, REGIMETRIBUTARIO from CONFIGURADORINTELIGENTE order by 1"), each.rows);
  }
}

// A PostgreSQL server stopped abruptly comes back with its sequences up to 32 draws ahead.
TEST_P(Release_23_1_0, TheIssValuesTakeTheCodesAfterTheHighestWhereverTheSequenceWas) {
  const int highest = std::stoi(row("select max(CODIGOVALOR) from CAMPOVALORESISS"));
  AtualizarSequence("GEN_CAMPOVALORESISS", highest + 32);

  upgrade();

  EXPECT_EQ(row("select min(CODIGOVALOR), max(CODIGOVALOR) from CAMPOVALORESISS where CODIGOVERSAO = 88"),
            Format("%d|%d", highest + 1, highest + 10));
}

TEST_P(Release_23_1_0, ACustomersOperationUnderANewCodeGetsNoAdjustmentLineNorAnnexLink) {
  constexpr CustomersOperation operations[]{{73011, 20}, {11701, 6}};
  expectCustomersOperationsKeptWithoutLines(operations);
  EXPECT_EQ(count("ANEXORSOPERACAOFIS", "CODIGOOPERACAOFIS = 73011"), 0);
}

// 22.4.0 told a customer's operation under the codes of its entries by its text, and kept it, with or without the
// entry's line: such an operation keeps its text, told. One with the text that 22.4.0 wrote takes the official text
// without a word.
TEST_P(Release_23_1_0, ACustomersOperationThatAnEarlierReleaseKeptKeepsItsText) {
  execute("delete from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 74787");
  execute("update OPERACAOFIS set DESCROPERACAOFIS = 'Minha operação' where CODIGOOPERACAOFIS in (74787, 74788)");

  upgrade();
  upgrade();

  const auto text = [](int code) {
    return row(Format("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = %d", code));
  };
  EXPECT_EQ(text(74787), "Minha operação");
  EXPECT_EQ(text(74788), "Minha operação");
  EXPECT_THAT(text(74789), testing::StartsWith("PF-EFD - importação de mercadoria - quando o débito da importação"));
  EXPECT_THAT(notices,
              Contains("OPERACAOFIS: as operações fiscais 74787 e 74788, com outra descrição, são do cliente e "
                       "foram mantidas como estavam, sem receber a descrição da versão."));
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("DESCROPERACAOFIS"))));
}

// A customer's line under the number of Roraima's new line stays, and is told; a customer's 65095 keeps off the
// release's place in the validator's list, and is told.
TEST_P(Release_23_1_0, ACustomersLineAndOperationKeepTheReleasesRowsOffAndAreTold) {
  ASSERT_EQ(count("OPERACAOFIS", "CODIGOOPERACAOFIS = 11535"), 1);
  CriarOperacaoFisAjuste(dm, 11535,
                         {.seq = 2, .kind = 3, .start = 2015y / 1 / 1, .adjustmentCode = "100001", .state = "RR"});
  CriarOperacaoFis(dm, 65095, "Débito do cliente", 17);

  upgrade();

  EXPECT_EQ(rows("select SEQ, CODIGOAJUSTE from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 11535 and SEQ = 2"),
            (Rows{"2|100001"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("11535 já tinha a linha 2 (tipo 3, ajuste RR100001)"),
                                      HasSubstr("2 (tipo 3, ajuste RR109999) da versão não foi incluída"))));
  EXPECT_EQ(row("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 65095"), "Débito do cliente");
  EXPECT_EQ(count("OPERACAOFISORDEM", "CODIGOOPERACAOFIS = 65095"), 0);
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("65095"), HasSubstr("ordem 96"))));
}

}  // namespace
}  // namespace tests
