/*
 * The tests fill the tables that the release changes, run upgrade() and compare rows and notices:
 * codes closed or renamed, lists brought up to date, fixed pay items copied into the history, and
 * tables given a new key or form. Two of them hand the release a published list through
 * PublishedTables. The copying depends on today's date, so its periods are reckoned from
 * DataAtual(), and it is expected on Firebird only. Repeated and interrupted runs must end in the
 * same rows as a single one.
 */
#include "support/published_tables.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_7_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_7_1);

using testing::Contains;
using testing::Not;

TEST_P(Release_21_7_1, ClosesAndRenamesOnlyTheCodesItMeans) {
  // The six reasons are made anew without an end, so an end found later is the release's. 6 and 20
  // must stay open although codes near them are closed.
  execute("delete from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO in (6, 8, 20, 23, 30, 33)");
  insert("ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO", {{6}, {8}, {20}, {23}, {30}, {33}});
  // 1901 and 6119 both hold a text of the customer's, but only that of 6119 is replaced; 9220 and
  // 9290 keep their texts and get different ends.
  insert("ESOCIALEVENTO", "CODIGOEVENTOESOCIAL, NATUREZA",
         {{1901, "Minha"}, {6119, "Antiga"}, {9220, "A"}, {9290, "B"}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOMOTIVOAFASTAMENTO from ESOCIALMOTIVOAFASTAMENTO "
                 "where DATATERMINO = date '2021-07-18' and CODIGOMOTIVOAFASTAMENTO < 34 order by 1"),
            (Rows{"8", "23", "30", "33"}));
  EXPECT_EQ(rows("select NATUREZA, DATAFINAL from ESOCIALEVENTO "
                 "where CODIGOEVENTOESOCIAL in (1901, 2903, 6119, 9220, 9290) order by CODIGOEVENTOESOCIAL"),
            (Rows{"Minha|NULL", "Vestuário e equipamentos|NULL",
                  "Indenização rescisória - Programa Emergencial de Manutenção do Emprego e da Renda|NULL",
                  "A|2021-06-30", "B|2021-07-31"}));
  // The customer's texts that the official ones replaced are told, with what they were.
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("ESOCIALEVENTO.NATUREZA"), HasSubstr("6119"), HasSubstr("Antiga"))));
  EXPECT_EQ(row("select DESCRICAODOMESTMEI from ESOCIALEVENTODOMESTMEI where CODIGOEVENTOESOCIALDOMESTMEI = 1810"),
            "Auxílio-transporte ou vale-transporte");
  // The capital letter matters: the new text has the word in lower case only, so the match shows
  // that the old text was told.
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("ESOCIALEVENTODOMESTMEI"), HasSubstr("1810"), HasSubstr("Transporte"))));
}

TEST_P(Release_21_7_1, UpdatesTheProceduresThatTheListHasAndKeepsOneThatAnExaminationNames) {
  std::string list = "code\tdescription\n";
  for (int code = 1; code <= 530; ++code) list += Format("%d\tProcedimento %d\n", code, code);
  const PublishedTables tables({{TabelaPublicada::ProcedimentosDiagnosticos, list}});
  // Four fates: 529 is in the list and takes its text; 535 is not in it, but is not among the
  // withdrawn either and stays; 885 is withdrawn but named by the examination below; 1106 is
  // withdrawn and unused, and goes.
  insert("PROCEDIMENTOSDIAGNOSTICOS", "CODIGOPROCEDIMENTOSDIAG, DESCRICAOPROCEDIMENTOSDIAG, DATAINICIAL",
         {{529, "Antigo", 2021y / 1 / 1},
          {535, "Fora da lista", 2021y / 1 / 1},
          {885, "Em uso", 2021y / 1 / 1},
          {1106, "Sem uso", 2021y / 1 / 1}});
  insert("FUNCEXAMEMEDCOMPLEM",
         "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOEXAMEMED, DATAEXAME, SEQEXAME, CODIGOPROCEDIMENTOSDIAG",
         {{1, 1, 1, 2018y / 1 / 29, 90, 885}});

  upgrade();

  // The whole table is read: of the 530 codes in the list only 529 is there, so codes that the
  // table lacks are not added.
  EXPECT_EQ(
      rows("select CODIGOPROCEDIMENTOSDIAG, DESCRICAOPROCEDIMENTOSDIAG from PROCEDIMENTOSDIAGNOSTICOS order by 1"),
      (Rows{"529|Procedimento 529", "535|Fora da lista", "885|Em uso"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("PROCEDIMENTOSDIAGNOSTICOS.DESCRICAOPROCEDIMENTOSDIAG"),
                                      HasSubstr("529"), HasSubstr("Antigo"))));
  EXPECT_THAT(notices, Contains(HasSubstr("o procedimento 885, retirado da tabela 27 do eSocial, foi mantido porque 1 "
                                          "exame(s)")));
  EXPECT_THAT(notices, Contains("PROCEDIMENTOSDIAGNOSTICOS: 1 procedimento(s) retirado(s) da tabela 27 do eSocial, "
                                "que nenhum exame usa, excluído(s) (CODIGOPROCEDIMENTOSDIAG: 1106)."));
}

TEST_P(Release_21_7_1, CopiesTheFixedPayItemsOfRecentPeriodsWithoutOverwritingHistory) {
  // The first day of the current month. The window moves with the calendar, and fixed dates would
  // drop out of it as time passes.
  const TDate month = DataAtual().year() / DataAtual().month() / 1;
  const TDate first = month - std::chrono::months{36};
  // 9001 is one month too old, 9002 is the oldest month that still counts, 9003 is the current
  // one, and 9004 is as recent but of another calculation type.
  insert("PERIODOCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOTIPOCALC, COMPET",
         {{1, 9001, 1, first - std::chrono::months{1}}, {1, 9002, 1, first}, {1, 9003, 1, month}, {1, 9004, 2, month}});
  for (int period = 9001; period <= 9004; ++period) {
    for (int contract : {1, 2}) {
      insert("FUNCPERCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQFUNCSALARIO",
             {{1, period, contract, 1}});
      insert("CALCULOEVENTO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, CODIGOEVENTO",
             {{1, period, contract, 2}});
    }
  }
  // Item 91 has no limits and is valid in both periods. 92 begins in the current month and belongs
  // to 9003 only; 93 ends in the oldest month and belongs to 9002 only, which shows that both
  // limits are inclusive.
  insert("EVENTOFIXO", "CODIGOEMPRESA, CODIGOFUNCCONTR, SEQ, CODIGOEVENTO, VALOREVENTO, COMPETINICIAL, COMPETFINAL",
         {{1, 1, 91, 1, 10.5, Null, Null}, {1, 2, 92, 1, 20, month, Null}, {1, 2, 93, 1, 30, Null, first}});
  // This row has the key that item 91 would take in period 9002. Its value 9 must not become 10.5,
  // and its origin 0 sets it apart from copied rows, which have 1.
  insert("HISTEVENTOFIXO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQ, VALOREVENTO, ORIGEMDADO",
         {{1, 9002, 1, 91, 9, 0}});
  // Both contracts were calculated with pay item 2, which has two standard values: the least of them is copied.
  insert("EVENTOFIXOPADRAO", "CODIGOEVENTO, SEQ, VALOREVENTO", {{2, 91, 40}, {2, 92, 35}});
  // The company's item is for pay item 1, while the calculations above are of pay item 2: it is
  // copied without being among them.
  insert("EVENTOEMPRESA", "CODIGOEMPRESA, SEQ, CODIGOEVENTO, REFEREVENTO, VALOREVENTO", {{1, 91, 1, 3, 50}});

  upgrade();
  upgrade();

  const Rows own =
      rows("select CODIGOPERCALCULO, SEQ, VALOREVENTO, ORIGEMDADO from HISTEVENTOFIXO where SEQ > 90 order by 1, 2");
  // On PostgreSQL nothing is copied, and only the row that was there before remains.
  if (onPostgreSQL()) {
    EXPECT_EQ(own, Rows{"9002|91|9|0"});
    return;
  }
  EXPECT_EQ(own, (Rows{"9002|91|9|0", "9002|93|30|1", "9003|91|10.5|1", "9003|92|20|1"}));
  // Two contracts in each period still give one row, since this history is kept by period and pay
  // item and not by employee.
  EXPECT_EQ(
      rows("select CODIGOPERCALCULO, VALOREVENTO from HISTEVENTOFIXOPADRAO where CODIGOPERCALCULO > 9000 order by 1"),
      (Rows{"9002|35", "9003|35"}));
  EXPECT_EQ(rows("select CODIGOPERCALCULO, REFEREVENTO, VALOREVENTO from HISTEVENTOEMPRESA where SEQ = 91 order by 1"),
            (Rows{"9002|3|50", "9003|3|50"}));
}

// Without its primary key a company's pay items may hold one twice, and then only the one with the least values goes
// into the history, as where they were always numbered by key.
TEST_P(Release_21_7_1, APayItemOfTheCompanyTwiceWithoutItsKeyIsCopiedOnce) {
  if (onPostgreSQL()) GTEST_SKIP() << "the history of fixed pay items is copied on Firebird only";
  const TDate month = DataAtual().year() / DataAtual().month() / 1;
  insert("PERIODOCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOTIPOCALC, COMPET", {{1, 9003, 1, month}});
  // The key has to go first, or the second row numbered 91 would be refused.
  dm.DeletarPRIMARYKEY("EVENTOEMPRESA");
  insert("EVENTOEMPRESA", "CODIGOEMPRESA, SEQ, CODIGOEVENTO, REFEREVENTO, VALOREVENTO",
         {{1, 91, 1, 3, 50}, {1, 91, 1, 3, 45}, {1, 92, 1, 4, 60}});

  upgrade();

  // The rows numbered 91 have the same reference 3, so the value decides and 45 goes in rather
  // than 50. Number 92 stands alone and is copied as it is.
  EXPECT_EQ(rows("select CODIGOPERCALCULO, SEQ, REFEREVENTO, VALOREVENTO from HISTEVENTOEMPRESA where SEQ > 90 "
                 "order by 1, 2"),
            (Rows{"9003|91|3|45", "9003|92|4|60"}));
}

// Of the standard values of a pay item valid in a period, the one of the least reference goes in, then of the least
// value, a null before any other; those outside the period, of periods not ordinary or older than 36 months, and of
// calculations without the employee's period count for nothing, and the history already there stays.
TEST_P(Release_21_7_1, EachPeriodsPayItemTakesTheFirstOfItsStandardValuesValidThen) {
  if (onPostgreSQL()) GTEST_SKIP() << "the history of fixed pay items is copied on Firebird only";
  const TDate month = DataAtual().year() / DataAtual().month() / 1;
  const TDate earlier = month - std::chrono::months{12};
  // Only 9001 and 9002 can receive rows: 9003 is of calculation type 2 and 9004 is far older than
  // the window.
  insert("PERIODOCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOTIPOCALC, COMPET",
         {{1, 9001, 1, month}, {1, 9002, 1, earlier}, {1, 9003, 2, month}, {1, 9004, 1, 2000y / 1 / 1}});
  for (int period = 9001; period <= 9004; ++period) {
    for (int contract : {1, 2}) {
      insert("FUNCPERCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQFUNCSALARIO",
             {{1, period, contract, 1}});
      for (int item = 3; item <= 8; ++item) {
        insert("CALCULOEVENTO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, CODIGOEVENTO",
               {{1, period, contract, item}});
      }
    }
  }
  // Pay item 9 was calculated for an employee without the period.
  insert("CALCULOEVENTO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, CODIGOEVENTO", {{1, 9002, 7, 9}});
  // Item 3 takes the null reference with value 5, although another row has a null value: the
  // reference is compared first. The first row of item 4 begins next month, and the other two are
  // equal and give one row. Item 5 ended in 2000 and gives none. Item 6 has two null references,
  // and the null value goes before 1.
  insert("EVENTOFIXOPADRAO", "CODIGOEVENTO, SEQ, REFEREVENTO, VALOREVENTO, COMPETINICIAL, COMPETFINAL",
         {{3, 91, Null, 5, Null, Null},
          {3, 92, 1, Null, Null, Null},
          {3, 93, 1, 0, Null, Null},
          {4, 91, 1, 1, month + std::chrono::months{1}, Null},
          {4, 92, 2, 2, Null, Null},
          {4, 93, 2, 2, Null, Null},
          {5, 91, 1, 1, Null, 2000y / 1 / 1},
          {6, 91, Null, 1, Null, Null},
          {6, 92, Null, Null, Null, Null},
          {7, 91, 1, 1, earlier, Null},
          {7, 92, 0, 9, Null, month - std::chrono::months{1}},
          {8, 91, 4, 4.5, Null, Null},
          {8, 92, 4, 4.25, Null, Null},
          {9, 91, 7, 7, Null, Null}});
  // Item 8 already has its history in 9001, which stays at 99, while in 9002 it takes 4.25, the
  // lesser value at reference 4.
  insert("HISTEVENTOFIXOPADRAO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOEVENTO, REFEREVENTO, VALOREVENTO",
         {{1, 9001, 8, 99, 99}});

  upgrade();

  // Item 7 changes with the period. In 9002 both of its rows are valid and reference 0 goes before
  // 1, which gives 0|9; in 9001 the row with reference 0 has ended, which leaves 1|1.
  EXPECT_EQ(rows("select CODIGOPERCALCULO, CODIGOEVENTO, REFEREVENTO, VALOREVENTO from HISTEVENTOFIXOPADRAO "
                 "where CODIGOPERCALCULO > 9000 order by 1, 2"),
            (Rows{"9001|3|NULL|5", "9001|4|2|2", "9001|6|NULL|NULL", "9001|7|1|1", "9001|8|99|99", "9002|3|NULL|5",
                  "9002|4|2|2", "9002|6|NULL|NULL", "9002|7|0|9", "9002|8|4|4.25"}));
}

// Without their key the standard values may hold one twice, and it goes into the history once.
TEST_P(Release_21_7_1, AStandardValueTwiceWithoutItsKeyIsCopiedOnce) {
  if (onPostgreSQL()) GTEST_SKIP() << "the history of fixed pay items is copied on Firebird only";
  const TDate month = DataAtual().year() / DataAtual().month() / 1;
  insert("PERIODOCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOTIPOCALC, COMPET", {{1, 9001, 1, month}});
  insert("FUNCPERCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQFUNCSALARIO", {{1, 9001, 1, 1}});
  insert("CALCULOEVENTO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, CODIGOEVENTO", {{1, 9001, 1, 2}});
  dm.DeletarPRIMARYKEY("EVENTOFIXOPADRAO");
  // The two rows are alike in every column given, so no order by reference or value can choose
  // between them; they still may give only one row.
  insert("EVENTOFIXOPADRAO", "CODIGOEVENTO, SEQ, REFEREVENTO, VALOREVENTO", {{2, 91, 3, 40}, {2, 91, 3, 40}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOPERCALCULO, REFEREVENTO, VALOREVENTO from HISTEVENTOFIXOPADRAO "
                 "where CODIGOPERCALCULO > 9000"),
            Rows{"9001|3|40"});
}

TEST_P(Release_21_7_1, ThePartnerHistoryKeepsEachDateOnceAlsoWhenCutOff) {
  // The new key leaves the establishment out, so the two rows of 2019-03-01 would collide in it;
  // the one of 2020-08-01 has no double.
  insert("ESTABHISTORICOSOC", "CODIGOEMPRESA, CODIGOESTAB, CODIGOSOCIO, DATAHISTORICO",
         {{1, 1, 1, 2019y / 3 / 1}, {1, 2, 1, 2019y / 3 / 1}, {1, 2, 1, 2020y / 8 / 1}});

  // Stopped at the new key, the first run leaves the table without its final form, and the second
  // must complete it without losing a date.
  upgradeUntil("add constraint PKESTABHISTORICOSOC");
  upgrade();

  // All columns are selected, so the three values in each row also show that the establishment's
  // column is gone.
  EXPECT_EQ(rows("select * from ESTABHISTORICOSOC order by DATAHISTORICO"), (Rows{"1|1|2019-03-01", "1|1|2020-08-01"}));
  EXPECT_TRUE(dm.PRIMARYKEYExiste("ESTABHISTORICOSOC", "CODIGOEMPRESA, CODIGOSOCIO, DATAHISTORICO"));
  // The row told is the one of establishment 2; that of establishment 1 stays for the day they
  // shared.
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("ESTABHISTORICOSOC: o histórico dos sócios"), HasSubstr("1 linha(s)"),
                                      HasSubstr("sócio 1, "), HasSubstr(", estabelecimento 2."))));
}

TEST_P(Release_21_7_1, EachProfessionalUnitPeriodBecomesThreeBands) {
  insert("TABELAUNIPROFISSIONAL", "PERIODO, FAIXA1, FAIXA2, FAIXA3", {{2009y / 1 / 1, 1234567.89, 0.07, Null}});

  upgrade();

  // One row becomes the bands 1 to 5, 6 to 10 and 11 to 99999, each with its own amount. The null
  // of the third band becomes 0, and the large and the small amount both keep their cents.
  EXPECT_EQ(
      rows(
          "select * from TABELAUNIPROFISSIONALNOVA where DATAVIGENCIA = date '2009-01-01' order by QUANTINICIALPROFISSIONAIS"),
      (Rows{"RJ|68|2009-01-01|1|5|1234567.89|    - /  ", "RJ|68|2009-01-01|6|10|0.07|    - /  ",
            "RJ|68|2009-01-01|11|99999|0|    - /  "}));
}

// A table that lost its key may begin two periods on one day, which the new key cannot hold: the first period read
// keeps the day.
TEST_P(Release_21_7_1, TwoPeriodsOnOneDayGiveTheBandsOfOne) {
  // Without this the second period beginning on 2009-01-01 could not be inserted.
  dm.DeletarPRIMARYKEY("TABELAUNIPROFISSIONAL");
  insert("TABELAUNIPROFISSIONAL", "PERIODO, FAIXA1, FAIXA2, FAIXA3",
         {{2009y / 1 / 1, 10, 20, 30}, {2009y / 1 / 1, 11, 21, 31}, {2010y / 1 / 1, 12, 22, 32}});

  upgrade();

  // The day takes all three of its amounts from one period, 10, 20 and 30, with none of 11, 21 or
  // 31 mixed in.
  EXPECT_EQ(rows("select DATAVIGENCIA, QUANTINICIALPROFISSIONAIS, VALORPORPROFISSIONAL from TABELAUNIPROFISSIONALNOVA "
                 "where DATAVIGENCIA between date '2009-01-01' and date '2010-01-01' order by 1, 2"),
            (Rows{"2009-01-01|1|10", "2009-01-01|6|20", "2009-01-01|11|30", "2010-01-01|1|12", "2010-01-01|6|22",
                  "2010-01-01|11|32"}));
}

TEST_P(Release_21_7_1, TheFinancialMappingIsTheCustomersOwnOrNone) {
  const auto toldOfTheMapping = Contains(HasSubstr("INTEGRACAOFINANCEIRATARVENI: a tabela ficou sem registros"));
  // Notices from before this run would otherwise count as its own. With no rows and no published
  // list the table stays empty, and the user is told.
  notices.clear();
  upgrade();
  EXPECT_EQ(count("INTEGRACAOFINANCEIRATARVENI"), 0);
  EXPECT_THAT(std::exchange(notices, {}), toldOfTheMapping);

  // This row has the same codes as the first line of the list below, but other names, so a release
  // that overwrote it would be seen.
  insert("INTEGRACAOFINANCEIRATARVENI",
         "CODIGOPESSOA, NOMEPESSOA, CODIGOAGRUPAMENTOEVENTO, NOMEAGRUPAMENTOEVENTO, CODIGOEVENTO, NOMEEVENTO, "
         "CODIGOCONTAFINANCEIRA, NOMECONTAFINANCEIRA, CODIGOLOCALCONTABIL, NOMELOCALCONTABIL",
         {{7, "Minha", 1, "Meu", 101, "Salário", 3, "Minha conta", 1, "Matriz"}});
  // The two lines differ only in the location. Location 1 is taken by the customer's row and
  // location 2 is new; the apostrophe in the name has to pass through the insert unharmed.
  const PublishedTables tables(
      {{TabelaPublicada::IntegracaoFinanceira,
        "person_code\tperson_name\tevent_group_code\tevent_group_name\tevent_code\tevent_name\taccount_code\t"
        "account_name\tlocation_code\tlocation_name\n"
        "7\tJoana D'Arc\t1\tProventos\t101\tSalário\t3\tSalários a pagar\t1\tMatriz\n"
        "7\tJoana D'Arc\t1\tProventos\t101\tSalário\t3\tSalários a pagar\t2\tFilial\n"}});
  // The second run finds both rows there and must neither double nor rename them.
  for (int run : {1, 2}) {
    upgrade();
    EXPECT_EQ(rows("select CODIGOPESSOA, NOMEPESSOA, CODIGOEVENTO, NOMECONTAFINANCEIRA, CODIGOLOCALCONTABIL "
                   "from INTEGRACAOFINANCEIRATARVENI order by CODIGOLOCALCONTABIL"),
              (Rows{"7|Minha|101|Minha conta|1", "7|Joana D'Arc|101|Salários a pagar|2"}))
        << "run " << run;
  }
  EXPECT_THAT(std::exchange(notices, {}), Not(toldOfTheMapping));
}

TEST_P(Release_21_7_1, ASecondRunDoublesNoBuiltInRow) {
  upgrade();
  upgrade();

  // A reason added again by the second run would show its type twice here.
  EXPECT_EQ(rows("select TIPOALTERACAO from MOTIVO where TIPOALTERACAO >= 7 order by CODIGOMOTIVO"),
            (Rows{"7", "8", "9", "10"}));
  EXPECT_EQ(row("select CODIGOJOBOBJETO, ORDEMEXECUCAO from JOBOBJETO where CODIGOJOB = 10"), "1|1");
}

}  // namespace
}  // namespace tests
