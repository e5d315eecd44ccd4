/*
 * Checks the 21.9.1 release, above all the move of the situations of two old tables, one for
 * diseases and one for accidents, into CATSITGERADORA. What is carried depends on the published
 * list, which a test supplies through PublishedTables, and on the accident reports in FUNCCATSST
 * that name a code. The other tests cover equipment flags, a retired job, ISS layouts and the text
 * of nature 9932. Many run upgrade() twice, so a step that repeats its work would show in the
 * rows.
 */
#include "support/published_tables.h"
#include "support/release_test.h"

namespace tests {
namespace {

// The two helpers serve the first two tests, which start from the same situations and differ only
// in whether a list is there.
class Release_21_9_1 : public ReleaseTest {
 protected:
  /// Three situations, of which an accident report names the second, whose text is too long for the new table.
  static void insertDiseaseSituations() {
    const TDate day = 2021y / 1 / 1;
    insert("CATSITGERADORADOENCA", "CODIGOSITUACAO, DESCRICAO, DATAINICIAL",
           {{1, "Queda", day}, {2, std::string(300, 'x'), day}, {3, "Sem uso", day}});
    // The last value, 2, goes to SITGERADORADOEN: it is the sole reference to a situation, and
    // what saves code 2 when the list lacks it.
    insert("FUNCCATSST",
           "CODIGOEMPRESA, CODIGOFUNCCONTR, DATACAT, NUMEROACIDENTE, SEQ, TIPOCAT, TIPOACID, DATAAFAST, HORAAFAST, "
           "HORAATEACIDTRAB, ULTIMODIATRAB, SITGERADORADOEN",
           {{1, 1, day, 1, 1, 1, 1, day, 0, 0, day, 2}});
  }

  // Gives code, first nine characters of the text and length of the application text, so the 300
  // letters of situation 2 read as "2|xxxxxxxxx|300". The length is NULL where there is no
  // application text. The limit on the code keeps the result to the low codes that the tests use.
  static Rows situations() {
    return rows(
        "select CODIGOSITUACAO, substring(DESCRICAO from 1 for 9), char_length(APLICACAO) from CATSITGERADORA "
        "where CODIGOSITUACAO < 10 order by 1");
  }
};
ON_BOTH_SERVERS(Release_21_9_1);

TEST_P(Release_21_9_1, TheSituationsComeFromTheListAndOneThatAReportNamesIsKept) {
  // The list has a header line and tab-separated fields. Code 4 has an empty application, which
  // must arrive as NULL and not as an empty text.
  const PublishedTables tables(
      {{TabelaPublicada::SituacaoGeradora, "code\tdescription\tapplication\n1\tTombo\tEscadas\n4\tImpacto\t\n"}});
  insertDiseaseSituations();

  upgrade();

  // Code 1 takes the list's text ("Escadas" has 7 letters), 2 stays because the report names it, 3
  // is in neither and goes, and 4 is new from the list.
  EXPECT_EQ(situations(), (Rows{"1|Tombo|7", "2|xxxxxxxxx|300", "4|Impacto|NULL"}));
  // The situation that went is named.
  EXPECT_THAT(notices,
              Contains("CATSITGERADORADOENCA: a tabela foi excluída; 1 de suas 3 situação(ões) geradora(s) não "
                       "foram para CATSITGERADORA, que guarda as da lista e as que uma CAT usa "
                       "(CODIGOSITUACAO: 3); as outras estão lá (CODIGOSITUACAO: (2))."));
  // So is the one whose text the list's replaced, with the text it had.
  EXPECT_THAT(notices, Contains("CATSITGERADORADOENCA: 1 situação(ões) geradora(s) da lista do eSocial tinham outro "
                                "texto, que o da lista substitui em CATSITGERADORA (CODIGOSITUACAO: 1 (era "
                                "\"Queda\")). Os textos que tinham estão inteiros em DBMIG_TEXTOCLIENTE."));
  EXPECT_EQ(rows("select TABELA, COLUNA, CHAVE, TEXTO from DBMIG_TEXTOCLIENTE where TABELA = 'CATSITGERADORADOENCA'"),
            (Rows{"CATSITGERADORADOENCA|DESCRICAO|1|Queda"}));
}

// With no list to compare against, nothing counts as superseded: 1 keeps "Queda", and even 3,
// which no report names, is carried.
TEST_P(Release_21_9_1, WithoutTheListTheCustomersSituationsAreKept) {
  insertDiseaseSituations();

  upgrade();

  EXPECT_EQ(situations(), (Rows{"1|Queda|NULL", "2|xxxxxxxxx|300", "3|Sem uso|NULL"}));
}

TEST_P(Release_21_9_1, ACarriedSituationKeepsItsOwnPeriodAndItsWholeTextAndACutIsTold) {
  const PublishedTables tables({{TabelaPublicada::SituacaoGeradora, "code\tdescription\tapplication\n1\tTombo\t\n"}});
  // 27 characters and 248 letters make 275, beyond the 200 that the new DESCRICAO takes. The
  // accented letters make this a matter of characters, not bytes.
  const std::string text = "Exposição a agente químico " + std::string(248, 'y');
  insert("CATSITUACAOGERADACIDTRAB", "CODIGOSITUACAO, DESCRICAO, DATAINICIAL, DATAFINAL",
         {{7, "Queda de escada", 2019y / 3 / 1, 2020y / 12 / 31}, {8, "Sem início", Null, Null}});
  insert("CATSITGERADORADOENCA", "CODIGOSITUACAO, DESCRICAO, DATAINICIAL", {{9, text, 2019y / 3 / 1}});
  // The list holds code 1 alone, so 7, 8 and 9 survive only through these reports. Accident codes
  // stand in SITGERADORAACID and disease codes in SITGERADORADOEN; the first report names one of
  // each.
  insert("FUNCCATSST",
         "CODIGOEMPRESA, CODIGOFUNCCONTR, DATACAT, NUMEROACIDENTE, SEQ, TIPOCAT, TIPOACID, DATAAFAST, HORAAFAST, "
         "HORAATEACIDTRAB, ULTIMODIATRAB, SITGERADORAACID, SITGERADORADOEN",
         {{1, 1, 2020y / 5 / 4, 1, 1, 1, 1, 2020y / 5 / 4, 0, 0, 2020y / 5 / 4, 7, 9},
          {1, 1, 2020y / 6 / 4, 2, 1, 1, 1, 2020y / 6 / 4, 0, 0, 2020y / 6 / 4, 8, Null}});

  upgrade();
  upgrade();

  // 7 keeps both of its dates, while 8, which had no start, gets the new table's 2021-01-01.
  EXPECT_EQ(rows("select CODIGOSITUACAO, DESCRICAO, DATAINICIAL, DATAFINAL from CATSITGERADORA "
                 "where CODIGOSITUACAO in (7, 8) order by 1"),
            (Rows{"7|Queda de escada|2019-03-01|2020-12-31", "8|Sem início|2021-01-01|NULL"}));
  // The description is cut to 200 characters, and the whole text goes to APLICACAO, so nothing of
  // it is lost.
  EXPECT_EQ(row("select char_length(DESCRICAO), APLICACAO, DATAINICIAL from CATSITGERADORA where CODIGOSITUACAO = 9"),
            "200|" + text + "|2019-03-01");
  EXPECT_THAT(notices, Contains(HasSubstr("situação(ões) geradora(s) 9 de CATSITGERADORADOENCA tem mais de 200")));
  EXPECT_THAT(notices, Contains(HasSubstr("CATSITUACAOGERADACIDTRAB: ")));
}

// A situation without a start that ended before the new table's start begins on its last day, told.
TEST_P(Release_21_9_1, ACarriedSituationWithoutAStartNeverEndsBeforeItStarts) {
  insert("CATSITUACAOGERADACIDTRAB", "CODIGOSITUACAO, DESCRICAO, DATAINICIAL, DATAFINAL",
         {{900003, "Queda do cliente sem início", Null, 2019y / 12 / 31}});
  insert("FUNCCATSST",
         "CODIGOEMPRESA, CODIGOFUNCCONTR, DATACAT, NUMEROACIDENTE, SEQ, TIPOCAT, TIPOACID, DATAAFAST, HORAAFAST, "
         "HORAATEACIDTRAB, ULTIMODIATRAB, SITGERADORAACID",
         {{1, 1, 2020y / 6 / 5, 2, 1, 1, 1, 2020y / 6 / 5, 800, 100, 2020y / 6 / 4, 900003}});

  upgrade();

  // The usual start of 2021-01-01 would lie after the end of 2019-12-31; starting on the last day
  // leaves a period of one day.
  EXPECT_EQ(row("select DATAINICIAL, DATAFINAL from CATSITGERADORA where CODIGOSITUACAO = 900003"),
            "2019-12-31|2019-12-31");
  EXPECT_THAT(notices, Contains("CATSITGERADORA: a(s) situação(ões) geradora(s) 900003 (até 31/12/2019) de "
                                "CATSITUACAOGERADACIDTRAB não tinha(m) data inicial e terminava(m) antes de "
                                "01/01/2021, o início das demais; começa(m) no seu último dia."));
}

// A code that both old tables hold with different texts would leave an accident's report naming the disease's
// situation: the release stops before it carries anything, naming the code. Once the texts agree it goes through.
TEST_P(Release_21_9_1, ACodeOfBothOldTablesWithOtherTextsStopsTheRelease) {
  insert("CATSITGERADORADOENCA", "CODIGOSITUACAO, DESCRICAO, DATAINICIAL",
         {{900004, "Repetido, doença", 2017y / 1 / 1}});
  insert("CATSITUACAOGERADACIDTRAB", "CODIGOSITUACAO, DESCRICAO, DATAINICIAL, DATAFINAL",
         {{900004, "Repetido, acidente", 2016y / 5 / 5, 2016y / 12 / 31}});
  // The report names 900004 in both columns, once as the accident's situation and once as the
  // disease's, but the new table has one text for a code.
  insert("FUNCCATSST",
         "CODIGOEMPRESA, CODIGOFUNCCONTR, DATACAT, NUMEROACIDENTE, SEQ, TIPOCAT, TIPOACID, DATAAFAST, HORAAFAST, "
         "HORAATEACIDTRAB, ULTIMODIATRAB, SITGERADORAACID, SITGERADORADOEN",
         {{1, 1, 2020y / 7 / 5, 3, 1, 1, 1, 2020y / 7 / 5, 800, 100, 2020y / 7 / 4, 900004, 900004}});

  const std::string failure = failureOf([&] { upgrade(); });
  EXPECT_THAT(failure, HasSubstr("900004 (\"Repetido, doença\" em CATSITGERADORADOENCA, \"Repetido, acidente\" em "
                                 "CATSITUACAOGERADACIDTRAB)"));
  // The old row is still in its table after the failure, so the customer can correct it and run
  // the release again.
  EXPECT_EQ(count("CATSITUACAOGERADACIDTRAB", "CODIGOSITUACAO = 900004"), 1);

  // Only the texts are made equal. The two periods still differ, and the release goes through all
  // the same.
  execute("update CATSITUACAOGERADACIDTRAB set DESCRICAO = 'Repetido, doença' where CODIGOSITUACAO = 900004");
  upgrade();
  EXPECT_EQ(row("select DESCRICAO from CATSITGERADORA where CODIGOSITUACAO = 900004"), "Repetido, doença");
}

// Report 1 has two effective pieces, report 2 one of each kind, and report 3 none. An empty set
// must not pass as "all effective", so the flags are 1, 0 and 0.
TEST_P(Release_21_9_1, AReportsEquipmentIsEffectiveWhenItHasSomeAndAllOfItIs) {
  const TDate day = 2021y / 6 / 1;
  const std::string key = "CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOFATORRISCO, SEQ, ";
  insert("FATORRISCO", "CODIGOFATORRISCO, DESCRFATORRISCO", {{"A", "Calor"}});
  insert("CADASTROEPI", "CODIGOEMPRESA, CODIGOEPI, DESCRICAOEPI", {{1, 71, "Luva"}});
  for (int seq : {1, 2, 3}) {
    insert("LAUDOMEDICOSST", key + "TIPOAVALIACAO, UTILIZAEPI, MEDIDAPROTECAOEPC", {{1, day, 1, "A", seq, 1, 1, 1}});
  }
  insert("LAUDOMEDICOSSTEPI", key + "SEQEPI, CODIGOEPI, EPIEFICAZ",
         {{1, day, 1, "A", 1, 1, 71, "1"},
          {1, day, 1, "A", 1, 2, 71, "1"},
          {1, day, 1, "A", 2, 1, 71, "1"},
          {1, day, 1, "A", 2, 2, 71, "0"}});

  // The first run drops the flag from the equipment lines, so the second has nothing left to
  // derive it from and must leave the reports' flags as they are.
  upgrade();
  upgrade();

  EXPECT_EQ(rows("select EPIEFICAZ from LAUDOMEDICOSST order by SEQ"), (Rows{"1", "0", "0"}));
  // The second report's pieces disagreed: their flags go with the column, named.
  EXPECT_THAT(notices,
              Contains("LAUDOMEDICOSSTEPI.EPIEFICAZ: a eficácia dos EPIs passa a ser uma só, do laudo, e 1 "
                       "laudo(s) tinham EPIs de eficácias diferentes, cujas marcas foram excluídas com o campo "
                       "(CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOFATORRISCO, SEQ: (1, 2021-06-01, 1, A, 2): "
                       "EPI 71 1, EPI 71 0)."));
}

TEST_P(Release_21_9_1, TheHomologationJobGoesAndTheImportObjectsChangeClass) {
  insert("JOBPARAMETRO", "CODIGOJOBPARAMETRO, PARAMETRO", {{901, "CLASSE"}, {902, "PASTA"}});
  insert("JOBAGENDA", "CODIGOJOB, CODIGOJOBAGENDA", {{999, 901}});
  insert("JOBCONFIGURACAO", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBAGENDA", {{999, 901, 901}, {9, 902, Null}});
  insert("JOBBUILD", "CODIGOJOB, CODIGOJOBCFG, CODIGOBUILD, CODIGOBUILDROTINA, CODIGOJOBOBJETO", {{999, 901, 1, 1, 1}});
  insert("JOBCONFIGURACAODET", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO", {{999, 901, 1}, {9, 902, 3}});
  // The two values of job 9 differ in their parameter: 901 is CLASSE, whose class name changes,
  // and 902 is PASTA, whose value must stay although it looks like a class name.
  insert("JOBCONFIGURACAODETPARAM", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, CODIGOJOBPARAMETRO, VALOR",
         {{999, 901, 1, 901, "x"}, {9, 902, 3, 901, "TnCtbDPImportacaoJyx"}, {9, 902, 3, 902, "TnInvDPImportacaoJyx"}});
  // The customer may have made the code a job of their own: the notice keeps its name and what went with it.
  execute("update JOBCADASTRO set NOMEJOB = 'Backup noturno da contabilidade' where CODIGOJOB = 999");
  // Counted before the upgrade, which removes these rows, and counted instead of written as 1
  // because the database may hold schedules of job 999 besides the one inserted here.
  const std::string schedules = Format("JOBAGENDA: %d linha(s)", count("JOBAGENDA", "CODIGOJOB = 999"));

  upgrade();

  EXPECT_EQ(count("JOBCADASTRO", "CODIGOJOB = 999"), 0);
  // The job is named at the head of the notice with the customer's name for it, so its own row
  // must not be listed again among the rows that went with it.
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("o job 999, de homologação (\"Backup noturno da contabilidade\")"),
                                      HasSubstr(schedules), Not(HasSubstr("JOBCADASTRO: 1 linha")))));
  EXPECT_EQ(rows("select VALOR from JOBCONFIGURACAODETPARAM where CODIGOJOBCFG > 900 order by CODIGOJOBPARAMETRO"),
            (Rows{"TnJyxDPImportacaoBase", "TnInvDPImportacaoJyx"}));
  EXPECT_EQ(rows("select CODIGOJOBOBJETO from JOBOBJETO where NOMECLASSE = 'TnJyxDPImportacaoBase' order by 1"),
            (Rows{"2", "3", "4"}));
}

// The second run would double these counts, such as 37 to 74, or fail on a key if the layouts were
// inserted without a look at what is there.
TEST_P(Release_21_9_1, TheIssLayoutsArriveWholeAndOnce) {
  upgrade();
  upgrade();

  EXPECT_EQ(
      rows(
          "select CODIGOVERSAO, count(*) from CAMPOVALORESISS where CODIGOVERSAO in (86, 87) group by CODIGOVERSAO order by 1"),
      (Rows{"86|37", "87|2"}));
  EXPECT_EQ(count("CAMPOVERSAOISS", "CODIGOVERSAO in (86, 87)"), 15);
  // One field is read in full, since the counts alone would not show a wrong position or size.
  EXPECT_EQ(row("select ORDEM, TAMANHO from CAMPOVERSAOISS where CODIGOCAMPO = 2480"), "9|80");
}

// Nature 9932 takes its official text in both lists; the notice names the customer's own texts that it replaced, and
// says nothing of a row that was empty.
TEST_P(Release_21_9_1, Nature9932TakesItsOfficialTextOverTheCustomersAndTellsIt) {
  constexpr std::string_view official =
      "Valor relativo a base de cálculo do FGTS referente a afastamento decorrente de acidente de trabalho";
  // This list gets its row of 9932 here, while the other one is only updated and so relies on the
  // row being in the database already.
  insert("ESOCIALEVENTO", "CODIGOEVENTOESOCIAL, NATUREZA, DESCRICAO", {{9932, "FGTS", "Nosso FGTS de acidente"}});
  execute(
      "update ESOCIALEVENTODOMESTMEI set DESCRICAODOMESTMEI = 'FGTS doméstico' where CODIGOEVENTOESOCIALDOMESTMEI = 9932");

  upgrade();

  EXPECT_EQ(row("select DESCRICAO from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 9932"), official);
  EXPECT_EQ(row("select DESCRICAODOMESTMEI from ESOCIALEVENTODOMESTMEI where CODIGOEVENTOESOCIALDOMESTMEI = 9932"),
            official);
  // "ESOCIALEVENTO" is also the beginning of the other table's name, so it is the customer's text
  // that ties each check to its own notice.
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("ESOCIALEVENTO"), HasSubstr("9932"), HasSubstr("Nosso FGTS de acidente"))));
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("ESOCIALEVENTODOMESTMEI"), HasSubstr("9932"), HasSubstr("FGTS doméstico"))));

  // The empty row is filled with the official text, but no text of the customer's is lost, so
  // there is nothing to tell. The notices of the first run name 9932 and have to be cleared before
  // the check.
  execute("update ESOCIALEVENTO set DESCRICAO = null where CODIGOEVENTOESOCIAL = 9932");
  notices.clear();
  upgrade();
  EXPECT_EQ(row("select DESCRICAO from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 9932"), official);
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("9932"))));
}

}  // namespace
}  // namespace tests
