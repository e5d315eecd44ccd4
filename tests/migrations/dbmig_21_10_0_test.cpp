/*
 * Seeds rows such as a customer may hold, runs the release's upgrade over them, and compares the
 * tables, and in some tests the notices, with literal results. rows() gives each row as its
 * columns joined by '|', nulls as NULL, so the column order of a select is part of what is
 * expected. Many tests call upgrade() again, or first stop it partway with upgradeUntil(), because
 * a step must give the same result when it is repeated or resumed. Seeded codes are mostly high,
 * such as 901 or 990001, and queries filter on them to leave other rows out.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_10_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_10_0);

TEST_P(Release_21_10_0, FillsTheInterstateRatesAroundTheCustomersOwn) {
  upgrade();

  // The 702 rows are the 27 x 26 ordered pairs of different states: 6 origins times 21
  // destinations give the 126 at 7%, and the remaining 576 take 12%.
  EXPECT_EQ(rows("select ALIQUOTA, count(*) from ALIQINTERESTADUALORIGEMDEST group by ALIQUOTA order by 1"),
            (Rows{"7|126", "12|576"}));
  EXPECT_EQ(rows("select UFORIGEM, UFDESTINO, ALIQUOTA from ALIQINTERESTADUALORIGEMDEST "
                 "where UFORIGEM in ('ES', 'MG') and UFDESTINO in ('ES', 'MG', 'SP') order by 1, 2"),
            (Rows{"ES|MG|12", "ES|SP|12", "MG|ES|7", "MG|SP|12"}));

  // Each state is the origin of 26 rows. The second run must put back the 26 of TO, giving 702
  // again, without resetting the 26 of BA to the standard rate.
  execute("delete from ALIQINTERESTADUALORIGEMDEST where UFORIGEM = 'TO'");
  execute("update ALIQINTERESTADUALORIGEMDEST set ALIQUOTA = 4.5 where UFORIGEM = 'BA'");
  upgrade();

  EXPECT_EQ(count("ALIQINTERESTADUALORIGEMDEST"), 702);
  EXPECT_EQ(count("ALIQINTERESTADUALORIGEMDEST", "ALIQUOTA = 4.5"), 26);
}

TEST_P(Release_21_10_0, MovesTheGoiasCreditOnce) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
         {{990001, "Crédito", 16}, {990002, "Outra", 16}});
  // Operation 990001 has two adjustments of kind 5, so a step that worked once per adjustment
  // could move its credit twice and end with 0. Their period closed in January 2020, long before
  // the entries' day, and the credit moves all the same.
  for (const auto& [operation, seq, kind] : {std::tuple{990001, 1, 5}, {990001, 2, 5}, {990002, 1, 2}}) {
    insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL",
           {{operation, seq, kind, 2020y / 1 / 1, 2020y / 1 / 31}});
  }
  constexpr TDate day = 2021y / 5 / 31;
  // The amounts cover a credit to move, a null, a zero, and an 80 whose operation has only kind 2
  // and so stays where it is.
  insert("OUTRAOPERACAOICMSGO",
         "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, VALOROUTRAOPERACAOFIS",
         {{1, 1, 990001, day, 1, 150.25},
          {1, 2, 990001, day, 2, Null},
          {1, 1, 990001, day, 3, 0},
          {1, 1, 990002, day, 4, 80}});

  // After the first run the old column holds 0. A second run that copied it again would turn
  // 150.25 into 0, so both runs must read alike.
  for (int run : {1, 2}) {
    upgrade();

    EXPECT_EQ(rows("select VALORCREDAPROPRIADO, VALOROUTRAOPERACAOFIS from OUTRAOPERACAOICMSGO "
                   "where CODIGOOPERACAOFIS > 990000 order by SEQ"),
              (Rows{"150.25|0", "NULL|0", "0|0", "NULL|80"}))
        << "run " << run;
  }
}

TEST_P(Release_21_10_0, GoiasCreditsThatWereAllNullStayNullOnARetry) {
  execute("delete from OUTRAOPERACAOICMSGO");
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS", {{990001, "Crédito", 16}});
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL",
         {{990001, 1, 5, 2020y / 1 / 1, 2020y / 1 / 31}});
  insert("OUTRAOPERACAOICMSGO",
         "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, VALOROUTRAOPERACAOFIS",
         {{1, 1, 990001, 2021y / 5 / 31, 1, Null}, {1, 2, 990001, 2021y / 5 / 31, 2, Null}});

  // With every credit null, the filled column cannot show that the move was made. If the resumed
  // run took an amount already set to 0 for a fresh credit, the result would be 0|0 instead of
  // NULL|0.
  upgradeUntil("CFOPDIFALST");
  upgrade();

  EXPECT_EQ(rows("select VALORCREDAPROPRIADO, VALOROUTRAOPERACAOFIS from OUTRAOPERACAOICMSGO "
                 "where CODIGOOPERACAOFIS = 990001 order by SEQ"),
            (Rows{"NULL|0", "NULL|0"}));
}

TEST_P(Release_21_10_0, RebuildsTheHistoryFromThePayItems) {
  insert("EVENTO",
         "CODIGOEVENTO, DESCREVENTO, INCIDESOCIALIRRF, INCIDESOCIALFGTS, CODIGOESTRUT, DATAHORALCTO, TETOREMUN",
         {{31001, "Prêmio", 11, 21, "03.01.51.01", std::chrono::local_days(2021y / 3 / 4) + TTime(10h), "1"},
          {31002, "Abono", 12, Null, "01.01.01", Null, "0"}});
  insert("EVENTOHISTORICO", "CODIGOEVENTO, DATAINICIAL, SEQUENCIA, INCIDESOCIALIRRF, TETOREMUN",
         {{31001, 2020y / 1 / 1, 4, 13, "0"}, {31002, 2020y / 1 / 1, 1, 13, "0"}});
  insert("ORDEMHISTORICO", "TABELAHISTORICO, ORDEM", {{"EVENTOHS", 901}, {"OUTRAHS", 902}});

  upgradeUntil("insert into EVENTOHISTORICO");

  EXPECT_EQ(
      rows("select SEQUENCIA, INCIDESOCIALIRRF from EVENTOHISTORICO where CODIGOEVENTO > 31000 order by CODIGOEVENTO"),
      (Rows{"4|9", "1|13"}));

  upgrade();

  // One line per pay item, dated 1900-01-01 with sequence 1 whatever DATAHORALCTO says: 31001 has
  // a time in 2021 and 31002 has none. The old sequence 4 and the 9 are gone; 11 and 12 come from
  // EVENTO.
  EXPECT_EQ(
      rows(
          "select DESCREVENTO, DATAINICIAL, SEQUENCIA, INCIDESOCIALIRRF, INCIDESOCIALFGTS, TETOREMUN, "
          "EVENTOMOTIVOALTERACAO, ALTERACAOESOCIAL from EVENTOHISTORICO where CODIGOEVENTO > 31000 order by CODIGOEVENTO"),
      (Rows{"Prêmio|1900-01-01|1|11|21|1|1|0", "Abono|1900-01-01|1|12|NULL|0|1|0"}));
  EXPECT_EQ(count("EVENTOHISTORICO"), count("EVENTO"));
  EXPECT_EQ(row("select TABELAHISTORICO from ORDEMHISTORICO where ORDEM > 900"), "OUTRAHS");
  EXPECT_THAT(notices, Contains(AllOf(testing::StartsWith("ORDEMHISTORICO: "),
                                      HasSubstr("linha(s) da ordem do histórico EVENTOHS foram excluídas ("),
                                      HasSubstr("(EVENTOHS, 901)"))));
  EXPECT_THAT(notices, Contains(HasSubstr("linha(s) do histórico dos eventos foram descartadas")));
}

// A line of the customer's on the day and sequence that the release gives its own is discarded too, and counted; the
// release's own line, as a run before wrote it, is not.
TEST_P(Release_21_10_0, ACustomersHistoryLineOnTheReleasesOwnDayIsToldWhenItIsDiscarded) {
  insert("EVENTO", "CODIGOEVENTO, DESCREVENTO, TETOREMUN", {{31001, "Vale-transporte", "0"}, {31002, "Abono", "0"}});
  // The line of 31002 already equals what the release writes for it, while that of 31001 has the
  // same key but another description. Comparing keys alone would therefore miss the loss of the
  // customer's text.
  insert("EVENTOHISTORICO",
         "CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, TETOREMUN, EVENTOMOTIVOALTERACAO, "
         "ALTERACAOESOCIAL",
         {{31001, 1900y / 1 / 1, 1, "Vale-transporte (texto de 1998)", "0", "1", "0"},
          {31002, 1900y / 1 / 1, 1, "Abono", "0", "1", "0"}});

  upgrade();

  EXPECT_EQ(row("select DESCREVENTO from EVENTOHISTORICO where CODIGOEVENTO = 31001"), "Vale-transporte");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("linha(s) do histórico dos eventos foram descartadas"),
                                      HasSubstr("(31001, 1900-01-01, 1)"), Not(HasSubstr("(31002, ")))));
}

TEST_P(Release_21_10_0, ADuplicateInTheNewHistoryFailsAndKeepsTheOldOne) {
  insert("EVENTO", "CODIGOEVENTO, DESCREVENTO, TETOREMUN", {{31001, "Prêmio", "0"}, {31002, "Abono", "0"}});
  execute("delete from EVENTOHISTORICO");
  insert("EVENTOHISTORICO", "CODIGOEVENTO, DATAINICIAL, SEQUENCIA, TETOREMUN", {{31001, 2020y / 1 / 1, 4, "0"}});
  // The index covers the date alone. The release dates the lines of both pay items 1900-01-01, so
  // the second one breaks it and the upgrade fails.
  dm.CriarIndiceUnico("UNQHISTORICODATA", "EVENTOHISTORICO", Asc, "DATAINICIAL");

  EXPECT_THROW(upgrade(), EDatabaseError);

  // Replacing the history is all or nothing: after the failure the customer's single old line is
  // there and no new one is.
  EXPECT_EQ(row("select CODIGOEVENTO, SEQUENCIA from EVENTOHISTORICO"), "31001|4");
}

TEST_P(Release_21_10_0, RewritesService9062AndKeepsTheCustomersOtherServices) {
  const std::string services =
      "select CODIGOSERVICO, ORIGEMGPS, CODIGOEVENTOESOCIAL, TIPOEVENTO from SERVICOTERC "
      "where CODIGOSERVICO in (9011, 9012, 9013, 9062, 9070) order by 1";
  execute("delete from SERVICOTERC where CODIGOSERVICO = 9062");
  insert("SERVICOTERC", "CODIGOSERVICO, ORIGEMGPS, CODIGOEVENTOESOCIAL, TIPOEVENTO",
         {{9011, 2, 1000, 3}, {9062, 2, 1000, 3}});
  const Rows expected{"9011|2|1000|3", "9012|12|3525|1", "9013|13|2510|1", "9062|1|NULL|4", "9070|NULL|9222|6"};

  upgrade();

  EXPECT_EQ(rows(services), expected);
  EXPECT_THAT(notices, Contains("SERVICOTERC: o serviço 9062 passou a ser a contribuição da parte da empresa "
                                "(TIPOEVENTO 4, ORIGEMGPS 1), sem evento nem incidências do eSocial; o que tinha e "
                                "deixou de ter: TIPOEVENTO 3, ORIGEMGPS 2, CODIGOEVENTOESOCIAL 1000."));

  // By now 9062 is in its final form, so a second run loses nothing and must tell nothing. Further
  // down, with no such row at all, the release inserts one.
  notices.clear();
  upgrade();
  EXPECT_THAT(notices, Not(Contains(HasSubstr("SERVICOTERC: o serviço 9062"))));

  execute("delete from SERVICOTERC where CODIGOSERVICO = 9062");
  upgrade();

  EXPECT_EQ(rows(services), expected);
}

TEST_P(Release_21_10_0, APartnerRowAlreadyCopiedDoesNotLoseTheOthers) {
  insert("SOCIO", "CODIGOEMPRESA, CODIGOSOCIO", {{1, 901}});
  insert("ESTABHISTORICOSOC", "CODIGOEMPRESA, CODIGOSOCIO, DATAHISTORICO", {{1, 901, 2019y / 1 / 1}});
  upgradeUntil("FKESTABHISTORICOSOCSOCIO");
  // Confirms that the stop falls after the first copy; otherwise the rest of the test would check
  // an ordinary first run.
  ASSERT_EQ(count("EMPRESAHISTORICOSOC", "CODIGOSOCIO = 901"), 1);
  // The source now holds one date already copied and one new. Copying both blindly would repeat a
  // row, and skipping the step because the target has rows would lose 2020-06-01.
  insert("ESTABHISTORICOSOC", "CODIGOEMPRESA, CODIGOSOCIO, DATAHISTORICO", {{1, 901, 2020y / 6 / 1}});

  upgrade();

  EXPECT_EQ(rows("select DATAHISTORICO from EMPRESAHISTORICOSOC where CODIGOSOCIO = 901 order by 1"),
            (Rows{"2019-01-01", "2020-06-01"}));
  EXPECT_FALSE(dm.TabelaCampoExiste("ESTABHISTORICOSOC"));
}

TEST_P(Release_21_10_0, ForeignKeysAreStillMadeAfterWhatTheyReplaceHasGone) {
  // Company 999 does not exist, so this row has no parent and the foreign key cannot be made until
  // it is deleted.
  insert("IMPPORTALESOCIALS1020", "CODIGOEMPRESA, SEQ", {{999, 1}});
  constexpr TDate day = 2021y / 5 / 31;
  insert("SPEDFISK300", "CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, DATARECONHECPROD", {{1, 1, day, day}});
  insert("SPEDFISK301", "CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, DATARECONHECPROD, SEQ", {{1, 1, day, day, 901}});

  EXPECT_THAT(
      failureOf([&] { upgrade(); }),
      HasSubstr("IMPPORTALESOCIALS1020 cannot get the foreign key FKIMPPORTALESOCIALS1020EMP over CODIGOEMPRESA: "
                "these rows have no parent in EMPRESA (CODIGOEMPRESA): (CODIGOEMPRESA = 999, SEQ = 1)"));
  execute("delete from IMPPORTALESOCIALS1020");
  // Interrupted at the new key of SPEDFISK301: the run after it must still add the key, although
  // the steps before it are already done.
  upgradeUntil("add constraint FKSPEDFISK301300");
  upgrade();

  EXPECT_THROW(insert("IMPPORTALESOCIALS1020", "CODIGOEMPRESA, SEQ", {{999, 1}}), EDatabaseError);
  // Deleting the parents also removes the row of SPEDFISK301, which shows that the new key is
  // there and cascades.
  execute("delete from SPEDFISK300");
  EXPECT_EQ(count("SPEDFISK301"), 0);
}

TEST_P(Release_21_10_0, RecognisesGuidesInAnyCase) {
  int stage = 0;
  // Darf becomes 2 and contribuição sindical 4, whatever their case; an unknown text and a null
  // both become 0.
  for (const Variant& guide : {Variant("Darf"), {"contribuição sindical"}, {"Outra"}, {Null}}) {
    insert("CALCAUTOARQEDOC", "CODIGOCONFIG, CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, ETAPA, NOMERELATORIO, GUIA",
           {{901, 1, 1, 2021y / 5 / 1, ++stage, "Relatório", guide}});
  }

  // The second run finds the kinds already set and must not put them back to 0.
  for (int run : {1, 2}) {
    upgrade();

    EXPECT_EQ(rows("select TIPOGUIA, NOMERELATORIO from CALCAUTOARQEDOC where CODIGOCONFIG = 901 order by ETAPA"),
              (Rows{"2|Relatório", "4|Relatório", "0|Relatório", "0|Relatório"}))
        << "run " << run;
  }
}

// The report's name joins the key and takes 50 characters: two files of one stage are told apart by it, and a name
// repeated or longer than that is refused.
TEST_P(Release_21_10_0, FilesOfOneStageAreToldApartByTheirReportsName) {
  const std::string fields = "CODIGOCONFIG, CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, ETAPA, NOMERELATORIO, TIPOGUIA";
  const auto file = [&](const std::string& report) {
    insert("CALCAUTOARQEDOC", fields, {{901, 1, 1, 2021y / 5 / 1, 1, report, 0}});
  };
  upgrade();

  file("Relatório");
  // A name of 50 characters is the longest that fits; one of 51, tried below, must fail rather
  // than be cut.
  file(std::string(50, 'r'));
  EXPECT_THROW(file("Relatório"), EDatabaseError);
  EXPECT_THROW(file(std::string(51, 'r')), EDatabaseError);

  EXPECT_EQ(rows("select NOMERELATORIO from CALCAUTOARQEDOC where CODIGOCONFIG = 901 and ETAPA = 1 "
                 "order by char_length(NOMERELATORIO)"),
            (Rows{"Relatório", std::string(50, 'r')}));
}

TEST_P(Release_21_10_0, TheUserIsToldWhichGuideTextsNamedNoKnownKind) {
  int stage = 0;
  // Only Darf is recognised, so six of the seven files end with kind 0. Three of those are told:
  // GRRF at stages 1 and 3, and Guia municipal at stage 4. A null or "nenhuma " is not reported.
  for (const Variant& guide : {Variant("GRRF"), {"Darf"}, {"GRRF"}, {"Guia municipal"}, {""}, {Null}, {"nenhuma "}}) {
    insert("CALCAUTOARQEDOC", "CODIGOCONFIG, CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, ETAPA, NOMERELATORIO, GUIA",
           {{901, 1, 1, 2021y / 5 / 1, ++stage, "Relatório", guide}});
  }

  // The notices are not cleared between the runs, so the single one expected below also shows that
  // the second run told nothing more.
  upgrade();
  upgrade();

  EXPECT_EQ(count("CALCAUTOARQEDOC", "CODIGOCONFIG = 901 and TIPOGUIA = 0"), 6);
  std::erase_if(notices, [](const std::string& notice) { return !notice.starts_with("CALCAUTOARQEDOC"); });
  EXPECT_EQ(notices, (Rows{"CALCAUTOARQEDOC: a guia de 3 arquivo(s) não é de um tipo conhecido; ficaram sem tipo de "
                           "guia e o texto foi descartado com o campo GUIA: \"GRRF\" (2 (CODIGOCONFIG, CODIGOEMPRESA, "
                           "CODIGOESTAB, COMPETENCIA, ETAPA: (901, 1, 1, 2021-05-01, 1), (901, 1, 1, 2021-05-01, 3))), "
                           "\"Guia municipal\" (1 (CODIGOCONFIG, CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, ETAPA: "
                           "(901, 1, 1, 2021-05-01, 4)))."}));
}

TEST_P(Release_21_10_0, RegistersItsObjectAlsoWhenTheJobWasRemoved) {
  execute("delete from JOBOBJETO where CODIGOJOB = 6");
  execute("delete from JOBCADASTRO where CODIGOJOB = 6");

  upgrade();

  // The join gives a row only if the job itself was put back too, not just its object.
  EXPECT_EQ(row("select O.CODIGOJOBOBJETO, O.ORDEMEXECUCAO from JOBOBJETO O "
                "join JOBCADASTRO C on C.CODIGOJOB = O.CODIGOJOB where C.CODIGOJOB = 6"),
            "4|4");
}

// The service's official text goes over the customer's, which the notice keeps; a second run finds it in place.
TEST_P(Release_21_10_0, Service9062TakesItsOfficialTextAndTheNoticeKeepsTheCustomersOwn) {
  const std::string text = "select DESCRSERVICO from SERVICOTERC where CODIGOSERVICO = 9062";
  execute("update SERVICOTERC set DESCRSERVICO = 'CPP da matriz' where CODIGOSERVICO = 9062");

  upgrade();

  EXPECT_EQ(row(text), "Contribuição Parte Empresa - CPP");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("SERVICOTERC"), HasSubstr("9062"), HasSubstr("CPP da matriz"))));

  notices.clear();
  upgrade();
  EXPECT_EQ(row(text), "Contribuição Parte Empresa - CPP");
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("SERVICOTERC"))));
}

// An amount column that the customer widened may hold a credit that the new column cannot: more whole digits, or more
// places. And a calculation type of the customer's may hold the code of the release's own. The release stops before
// its first change, naming both, and goes on once they are mended.
TEST_P(Release_21_10_0, ACreditTooLargeForItsColumnOrACustomersCalculationType5StopsTheReleaseBeforeItsFirstChange) {
  insert("TIPOCALCULO", "CODIGOTIPOCALC, DESCRTIPOCALC", {{5, "Adiantamento quinzenal"}});
  // Widens the column to 15 whole digits and 3 places, so that it can hold amounts that
  // NUMERIC(14,2), with 12 and 2, cannot.
  execute(onFirebird() ? "alter table OUTRAOPERACAOICMSGO alter VALOROUTRAOPERACAOFIS type numeric(18,3)"
                       : "alter table OUTRAOPERACAOICMSGO alter column VALOROUTRAOPERACAOFIS type numeric(18,3)");
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
         {{990001, "Crédito", 16}, {990002, "Outra", 16}});
  for (const auto& [operation, kind] : {std::pair{990001, 5}, {990002, 2}}) {
    insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL",
           {{operation, 1, kind, 2020y / 1 / 1, 2020y / 1 / 31}});
  }
  constexpr TDate day = 2021y / 5 / 31;
  // 12345678901234.56 has 14 whole digits and 1.125 has three places, so neither fits; 150.25
  // does. The last row repeats the large amount, but its operation has no adjustment of kind 5, so
  // it does not move and must not be named.
  insert("OUTRAOPERACAOICMSGO",
         "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, VALOROUTRAOPERACAOFIS",
         {{1, 1, 990001, day, 1, Variant("12345678901234.56")},
          {1, 1, 990001, day, 2, 1.125},
          {1, 1, 990001, day, 3, 150.25},
          {1, 1, 990002, day, 4, Variant("12345678901234.56")}});

  const std::string stop = failureOf([&] { upgrade(); });

  EXPECT_THAT(stop,
              AllOf(HasSubstr("VALORCREDAPROPRIADO, NUMERIC(14,2)"), HasSubstr("2 linha(s)"),
                    HasSubstr("990001, 2021-05-31, 1, 12345678901234.56"), HasSubstr("990001, 2021-05-31, 2, 1.125")));
  EXPECT_THAT(stop, testing::Not(HasSubstr("990002")));
  EXPECT_THAT(stop, AllOf(HasSubstr("TIPOCALCULO: o tipo de cálculo 5"), HasSubstr("Adiantamento quinzenal")));
  // The new column and the new table are absent, which shows that the check runs ahead of these
  // changes.
  EXPECT_FALSE(dm.TabelaCampoExiste("OUTRAOPERACAOICMSGO", "VALORCREDAPROPRIADO"));
  EXPECT_FALSE(dm.TabelaCampoExiste("SINDDISSIDIO"));

  // 1234567890.12 has 10 whole digits and fits. Below, 1.125 is rounded to 1.13 and the customer's
  // type moves to code 6, which frees 5 for the release.
  execute(
      "update OUTRAOPERACAOICMSGO set VALOROUTRAOPERACAOFIS = 1234567890.12 "
      "where CODIGOOPERACAOFIS = 990001 and SEQ = 1");
  execute("update OUTRAOPERACAOICMSGO set VALOROUTRAOPERACAOFIS = 1.13 where CODIGOOPERACAOFIS = 990001 and SEQ = 2");
  execute("update TIPOCALCULO set CODIGOTIPOCALC = 6 where CODIGOTIPOCALC = 5");
  upgrade();

  EXPECT_EQ(rows("select CODIGOTIPOCALC, DESCRTIPOCALC from TIPOCALCULO where CODIGOTIPOCALC in (5, 6) order by 1"),
            (Rows{"5|Apuração Dif. Salariais - Rascunho do Cálculo", "6|Adiantamento quinzenal"}));

  EXPECT_EQ(rows("select VALORCREDAPROPRIADO from OUTRAOPERACAOICMSGO where CODIGOOPERACAOFIS > 990000 order by SEQ"),
            (Rows{"1234567890.12", "1.13", "150.25", "NULL"}));
}

}  // namespace
}  // namespace tests
