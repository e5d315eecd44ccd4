/*
 * Checks how the 21.5.1 upgrade fills code lists from published tables and converts the customer's
 * rows, and what it tells about those it removes or alters. Several tests lean on sample rows
 * already in the database and assert that there are some before relying on them. Where the release
 * must refuse, failureOf returns its message, the test corrects the offending row as the customer
 * would, and a second upgrade has to finish. The notices pile up over the runs of a test, so one
 * that looks at a later run alone clears them first.
 */
#include "support/published_tables.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_5_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_5_1);

// Read by the tests with and without the published tables, to show that the text of reason 37
// changes only with them.
constexpr std::string_view leaveReason =
    "select DESCRICAOMOTIVOAFASTAMENTO from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 37";

TEST_P(Release_21_5_1, WithoutThePublishedTablesTheCustomersRowsAndTextsStay) {
  const Rows riskFactors = rows("select CODIGOFATORRISCO, DESCRFATORRISCO from FATORRISCO order by 1");
  const std::string text = row(leaveReason);
  // With an empty list the comparison after the upgrade would hold without proving anything.
  ASSERT_FALSE(riskFactors.empty());

  upgrade();

  EXPECT_EQ(rows("select CODIGOFATORRISCO, DESCRFATORRISCO from FATORRISCO order by 1"), riskFactors);
  EXPECT_EQ(row(leaveReason), text);
}

TEST_P(Release_21_5_1, ThePublishedTablesFillTheCodeListsAndNeverLeaveOneEmpty) {
  const PublishedTables tables({
      {TabelaPublicada::AgentesNocivos, "code\tdescription\n01.01.001\tPó de lua\n01.01.002\tLuar\n"},
      {TabelaPublicada::ProcedimentosDiagnosticos, "code\tdescription\n0008\tOlhar a língua\n"},
      {TabelaPublicada::UnidadesDeMedida, "code\tdescription\n3\tpitada\n"},
      {TabelaPublicada::Treinamentos, "code\tdescription\n1006\tAndar de escada\n"},
      {TabelaPublicada::MotivosDeAfastamento, "code\tdescription\n37\tTexto novo\n38\tOutro\n"},
  });

  // Counted before the upgrade, because the notices must state these very numbers once the rows
  // are gone. Both must be above zero, or there would be nothing to remove and tell.
  const auto retired = count("FATORRISCO", "CODIGOFATORRISCO not in ('01.01.001', '01.01.002')");
  ASSERT_GT(retired, 0);
  const auto links = count("AMBIENTETRABFATORRISCO");
  ASSERT_GT(links, 0);
  notices.clear();

  // The run is cut at the second factor of the new list. 01.01.018 is not in that list, yet it
  // must still be there: the old factors go only after the new ones are written, so a cut never
  // leaves the table empty.
  upgradeUntil("Luar");
  EXPECT_EQ(count("FATORRISCO", "CODIGOFATORRISCO = '01.01.018'"), 1);
  upgrade();
  // ElementsAre asks for exactly these five notices in this order, over the cut run and the full
  // one together, so a notice told twice would fail too. The links to the risk factors are told
  // before the factors themselves.
  EXPECT_THAT(
      std::exchange(notices, {}),
      testing::ElementsAre(testing::StartsWith(Format("AMBIENTETRABFATORRISCO: %d registro(s) excluído(s)", links)),
                           testing::StartsWith("FATORRISCO.SINTETICA: o campo foi excluído com o valor de "),
                           testing::StartsWith(Format("FATORRISCO: %d fator(es) de risco que a tabela 24 do "
                                                      "eSocial não tem foram excluído(s) (CODIGOFATORRISCO: ",
                                                      retired)),
                           testing::StartsWith("AMBIENTETRAB: os ambientes de trabalho passam ao leiaute do eSocial"),
                           testing::StartsWith("ESTABILIDADE: 1 estabilidade(s) com a descrição")));

  EXPECT_EQ(rows("select CODIGOFATORRISCO, DESCRFATORRISCO from FATORRISCO order by 1"),
            (Rows{"01.01.001|Pó de lua", "01.01.002|Luar"}));
  // The code is stored as a number, so the published 0008 reads 8. Selecting every column also
  // pins their order and number.
  EXPECT_EQ(row("select * from PROCEDIMENTOSDIAGNOSTICOS"), "8|Olhar a língua|2021-01-01|NULL");
  EXPECT_EQ(row("select * from DOSEUNIDMEDIDAAGENTE"), "3|pitada");
  EXPECT_EQ(row("select * from TREINAMENTO"), "1006|Andar de escada|2021-01-01|NULL");
  EXPECT_EQ(row(leaveReason), "Texto novo");
}

// A factor of the list keeps a start earlier than the list's: on PostgreSQL the customer may have given it the endless
// '-infinity', which stays, where 'infinity' is no earlier start and takes the list's.
TEST_P(Release_21_5_1, AnEndlessStartOfARiskFactorIsReadAsTheCustomerMeantIt) {
  if (onFirebird()) GTEST_SKIP() << "Firebird holds no endless day";
  const PublishedTables tables({
      {TabelaPublicada::AgentesNocivos, "code\tdescription\n01.01.002\tLuar\n01.01.018\tCalor\n"},
  });
  // Both dates lie on either side of the list's start, 2021-01-01: the endless past is earlier and
  // stays, the endless future is later and gives way.
  execute("update FATORRISCO set DATAINICIAL = '-infinity' where CODIGOFATORRISCO = '01.01.018'");
  execute(
      "insert into FATORRISCO (CODIGOFATORRISCO, DESCRFATORRISCO, SINTETICA, DATAINICIAL) values ('01.01.002', "
      "'Luar', '0', 'infinity')");

  upgrade();

  EXPECT_EQ(rows("select CODIGOFATORRISCO, DATAINICIAL from FATORRISCO order by 1"),
            (Rows{"01.01.002|2021-01-01", "01.01.018|-infinity"}));
}

TEST_P(Release_21_5_1, TheRiskFactorsOfTheWorkEnvironmentsStayWhileTheNewListIsLacking) {
  // The table of risk factors is left out on purpose, while two others are given.
  const PublishedTables tables({
      {TabelaPublicada::ProcedimentosDiagnosticos, "code\tdescription\n0008\tOlhar a língua\n"},
      {TabelaPublicada::UnidadesDeMedida, "code\tdescription\n3\tpitada\n"},
  });
  const auto links = count("AMBIENTETRABFATORRISCO");
  ASSERT_GT(links, 0);
  // This switch makes a lacking published table stop the upgrade. It is not tied to the tables
  // object, so it has to be turned off by hand; failureOf catches the failure, so that the next
  // line is reached before any expectation is checked.
  host::published::lackingStops(true);
  const auto failure = failureOf([&] { upgrade(); });
  host::published::lackingStops(false);

  EXPECT_THAT(failure, HasSubstr("esocial-24-agentes-nocivos.tsv"));
  // The links may go only when the new list is at hand to replace the factors they point to.
  EXPECT_EQ(count("AMBIENTETRABFATORRISCO"), links);
}

// The listed income-tax incidences end on 2022-03-09: one that the customer ended later ends then, told; one that
// starts later is left, told; one that ended earlier keeps its end.
TEST_P(Release_21_5_1, TheIncidencesEndNeverLaterThanTheCustomersEndAndAMovedEndIsTold) {
  // Reason for leaving 35 alone: it starts on 2022-06-01, so an end on 2022-03-09 would come
  // before its start.
  insert("ESOCIALINCIRRF", "CODIGOINCIRRF, DATAINICIAL, DATAFINAL, DESCRICAO",
         {{15, 2014y / 1 / 1, 2023y / 1 / 1, "Incidência 15 com fim do cliente"},
          {35, 2022y / 6 / 1, Null, "Incidência 35 que começa depois"},
          {44, 2014y / 1 / 1, 2020y / 12 / 31, "Incidência 44 encerrada antes"}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOINCIRRF, DATAFINAL from ESOCIALINCIRRF where CODIGOINCIRRF in (15, 35, 44) order by 1"),
            (Rows{"15|2022-03-09", "35|NULL", "44|2020-12-31"}));
  // A plain string in Contains must equal the whole notice, so the count of 1 and the single code
  // also prove that 44, which ended earlier, is not told as moved.
  EXPECT_THAT(notices,
              Contains("ESOCIALINCIRRF: 1 registro(s) encerrado(s) em 09/03/2022 (CODIGOINCIRRF: 15 até 01/01/2023)."));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("ESOCIALINCIRRF: 1 registro(s) começa(m) depois de 09/03/2022"),
                                      HasSubstr("(CODIGOINCIRRF: 35)"))));
}

TEST_P(Release_21_5_1, TheVacationThirdIsLinkedToItsOwnAdvanceIfThereIsOne) {
  insert("EVENTO", "CODIGOEVENTO, CODIGOESTRUT", {{9001, "03.01.50.02"}, {9002, "03.01.51.07"}});
  execute(
      "insert into EVENTOANTECIPFERIAS (CODIGOEVENTOANTECIP, CODIGOEVENTO, DATAINICIAL, TIPOEVENTO) "
      "select A.CODIGOEVENTO, E.CODIGOEVENTO, A.DATAINICIAL, 1 from EVENTO A, EVENTO E "
      "where A.CODIGOESTRUT = '03.07.01.01' and E.CODIGOEVENTO > 9000");
  const char* links =
      "select L.CODIGOEVENTO, A.CODIGOESTRUT, L.TIPOEVENTO from EVENTOANTECIPFERIAS L "
      "join EVENTO A on A.CODIGOEVENTO = L.CODIGOEVENTOANTECIP where L.CODIGOEVENTO > 9000";

  upgrade();
  EXPECT_EQ(rows(links), Rows{"9001|03.07.01.02|2"});

  // Without an advance of its own, the third's link goes with nothing in its place, and the user is told.
  execute("delete from EVENTO where CODIGOESTRUT = '03.07.01.02'");
  // Puts back the old form of link that the first run took away, so that the second run has one to
  // remove.
  execute(
      "insert into EVENTOANTECIPFERIAS (CODIGOEVENTOANTECIP, CODIGOEVENTO, DATAINICIAL, TIPOEVENTO) "
      "select A.CODIGOEVENTO, 9001, A.DATAINICIAL, 1 from EVENTO A where A.CODIGOESTRUT = '03.07.01.01'");
  // The first run's notices go, so that the match below can come only from the second.
  notices.clear();
  upgrade();
  EXPECT_THAT(rows(links), IsEmpty());
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("EVENTOANTECIPFERIAS: 1 vínculo(s)"), HasSubstr(", 9001, "),
                                      HasSubstr("não há evento de antecipação"))));
}

TEST_P(Release_21_5_1, WorkEnvironmentsKeepTheirTextsOrStopTheUpgrade) {
  insert("AMBIENTETRAB", "CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB", {{1, 901, std::string(201, 'x')}});

  EXPECT_THAT(failureOf([&] { upgrade(); }), HasSubstr("DESCRAMBIENTETRAB"));
  execute("update AMBIENTETRAB set DESCRAMBIENTETRAB = 'Depósito' where CODIGOAMBIENTETRAB = 901");
  upgrade();

  // The new name column holds an empty text, not a null, which would read NULL; the customer's
  // text stays in the description.
  EXPECT_EQ(row("select NOMEAMBIENTETRAB, DESCRAMBIENTETRAB from AMBIENTETRAB where CODIGOAMBIENTETRAB = 901"),
            "|Depósito");
}

// The customer must find the row: its key says which, and a text of hundreds of characters helps no one whole. The
// stop comes before the environments lose any column.
TEST_P(Release_21_5_1, AWorkEnvironmentTooLongForTheNewColumnStopsBeforeAnyColumnGoesNamedByItsKey) {
  insert("AMBIENTETRAB", "CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB, LOCALAMBIENTE",
         {{1, 901, std::string(990, 'x'), 2}});

  const std::string failure = failureOf([&] { upgrade(); });
  EXPECT_THAT(failure, HasSubstr("(empresa, ambiente): (1, 901)"));
  // The message may quote the start of the text, but not 300 characters of it.
  EXPECT_THAT(failure, testing::Not(HasSubstr(std::string(300, 'x'))));
  // LOCALAMBIENTE is among the columns that the finished upgrade reports, so finding it here shows
  // that the stop came first.
  EXPECT_TRUE(dm.TabelaCampoExiste("AMBIENTETRAB", "LOCALAMBIENTE"));

  execute("update AMBIENTETRAB set DESCRAMBIENTETRAB = 'Depósito' where CODIGOAMBIENTETRAB = 901");
  upgrade();
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("AMBIENTETRAB: os ambientes de trabalho passam ao leiaute do eSocial"),
                                      HasSubstr("LOCALAMBIENTE ("))));
}

TEST_P(Release_21_5_1, CouncilsAreToldApartByTheirAcronym) {
  // Neither letter case nor what follows the acronym matters: "crm-pr" gives 1 and "CREA/RS" gives
  // 4. A council without an acronym gets 0.
  insert("CONSELHOPROFIS", "CODIGOCONSELHO, SIGLACONSELHO", {{91, "crm-pr"}, {92, "CREA/RS"}, {93, Null}});

  upgrade();

  EXPECT_EQ(rows("select TIPOCONSELHOPROFIS from CONSELHOPROFIS where CODIGOCONSELHO > 90 order by CODIGOCONSELHO"),
            (Rows{"1", "4", "0"}));
}

TEST_P(Release_21_5_1, TheCompensationEntriesFollowTheCustomersOwnOnce) {
  insert("TABELACONTABIL", "CODIGOTABCTB, CODIGOGRUPOTABELACONTABIL, CODIGOHIST", {{9000, 0, 5}});

  upgrade();
  upgrade();

  // Four entries follow 9000, the highest code, and the second run adds no 9005. They carry
  // history 12, not the 5 of the customer's row.
  EXPECT_EQ(rows("select CODIGOTABCTB, CODIGOHIST from TABELACONTABIL where CODIGOTABCTB > 9000 order by 1"),
            (Rows{"9001|12", "9002|12", "9003|12", "9004|12"}));
}

// The code is a SMALLINT: the four new codes after the customer's highest must fit below 32768.
TEST_P(Release_21_5_1, CompensationEntriesThatWouldPassTheLastCodeStopNamingTheCodesToRenumber) {
  // From 32765 the four codes would reach 32769, past the limit. From 32763 they end exactly at
  // 32767, so only 32765 has to be renumbered.
  insert("TABELACONTABIL", "CODIGOTABCTB, CODIGOGRUPOTABELACONTABIL, CODIGOHIST", {{32763, 0, 5}, {32765, 0, 5}});

  const std::string failure = failureOf([&] { upgrade(); });
  EXPECT_THAT(failure, HasSubstr("Renumere para códigos livres os de código 32765"));
  // Only the customer's 32765 is there: the stop left no entry half written.
  EXPECT_EQ(count("TABELACONTABIL", "CODIGOTABCTB > 32763"), 1);

  execute("update TABELACONTABIL set CODIGOTABCTB = 9000 where CODIGOTABCTB = 32765");
  upgrade();
  EXPECT_EQ(rows("select CODIGOTABCTB from TABELACONTABIL where CODIGOTABCTB > 32763 order by 1"),
            (Rows{"32764", "32765", "32766", "32767"}));
}

// A customer who widened the code to an integer has room past 32767.
TEST_P(Release_21_5_1, CompensationEntriesGoPastASmallintWhereTheCustomerWidenedTheCode) {
  if (onFirebird()) GTEST_SKIP() << "Firebird widens no column of a key that others refer to";
  execute("alter table TABELACONTABIL alter CODIGOTABCTB type integer");
  // The same 32765 that stops the release on a SMALLINT now leads to 32766 through 32769, so the
  // limit must follow the column's actual type.
  insert("TABELACONTABIL", "CODIGOTABCTB, CODIGOGRUPOTABELACONTABIL, CODIGOHIST", {{32765, 0, 5}});

  upgrade();
  EXPECT_EQ(rows("select CODIGOTABCTB from TABELACONTABIL where CODIGOTABCTB > 32764 order by 1"),
            (Rows{"32765", "32766", "32767", "32768", "32769"}));
}

}  // namespace
}  // namespace tests
