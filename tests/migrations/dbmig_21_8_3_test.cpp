/*
 * Checks the 21.8.3 release: the eSocial message catalogue that it reloads, the settings that it
 * derives from dated options, the job panel's settings that it removes and the lines that it ends
 * under operation 31970. The tests seed rows, call upgrade() and compare both the tables and the
 * notices, since a customer's value that is lost or replaced has to be told. One test needs no
 * database and feeds bytes straight to LerCatalogo.
 */
#include "../../migrations/dbmig_21_8_3/catalogo.h"
#include "host/fiscal_operations.h"
#include "support/chain.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_8_3 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_8_3);

// The table is emptied first, so the three inserted rows are all that the release finds. Code 0
// takes the catalogue's text and status, and 4, which the catalogue lacks, goes. 543 goes from
// status 99 to 8 but keeps its own text, and 902, which had no row, gets a generic text with its
// code padded to four digits.
TEST_P(Release_21_8_3, TheReloadedCatalogueKeepsTheCustomersTextWhereItHasNone) {
  execute("delete from MENSAGEMSISTEMAESOCIAL");
  insert("MENSAGEMSISTEMAESOCIAL", "CODIGOMSGSISTEMAESOCIAL, STATUSTRANSACAOESOCIAL, DESCRICAO",
         {{0, 1, "Antiga"}, {4, 99, "Fora do catálogo"}, {543, 99, "Caixa d'água {0}"}});

  upgrade();

  EXPECT_EQ(
      rows("select CODIGOMSGSISTEMAESOCIAL, STATUSTRANSACAOESOCIAL, DESCRICAO from MENSAGEMSISTEMAESOCIAL "
           "where CODIGOMSGSISTEMAESOCIAL in (0, 4, 543, 902) order by 1"),
      (Rows{"0|99|Erro Não Catalogado.", "543|8|Caixa d'água {0}", "902|12|Mensagem do sistema eSocial, código 0902"}));
  // The exact total shows that the reload replaces the rows instead of adding to them.
  EXPECT_EQ(count("MENSAGEMSISTEMAESOCIAL"), 862);
}

// The catalogue writes the table again with its own three columns: what a column of the customer's held goes, told;
// one that the server computes from the row holds its values again, and is not told.
TEST_P(Release_21_8_3, TheValuesOfACustomersColumnOnTheReloadedCatalogueAreTold) {
  execute("alter table MENSAGEMSISTEMAESOCIAL add OBSINTERNA varchar(200)");
  // The two servers declare a computed column differently: Firebird with "computed by", PostgreSQL
  // with "generated always as ... stored".
  execute(onFirebird() ? "alter table MENSAGEMSISTEMAESOCIAL add CLI_INICIO computed by (substring(DESCRICAO from 1 "
                         "for 10))"
                       : "alter table MENSAGEMSISTEMAESOCIAL add CLI_INICIO varchar(10) generated always as "
                         "(substring(DESCRICAO from 1 for 10)) stored");
  // 101 carries a note and 102 has none. With code 3, updated below, two rows hold a value, so the
  // notice must count 2 and name (3) and (101) only.
  insert("MENSAGEMSISTEMAESOCIAL", "CODIGOMSGSISTEMAESOCIAL, STATUSTRANSACAOESOCIAL, DESCRICAO, OBSINTERNA",
         {{101, 2, "Texto próprio 101", "Ligar para o contador"}, {102, 2, "Texto próprio 102", Null}});
  execute("update MENSAGEMSISTEMAESOCIAL set OBSINTERNA = 'Nota' where CODIGOMSGSISTEMAESOCIAL = 3");

  upgrade();

  EXPECT_EQ(count("MENSAGEMSISTEMAESOCIAL", "OBSINTERNA is not null"), 0);
  EXPECT_THAT(notices,
              Contains("MENSAGEMSISTEMAESOCIAL.OBSINTERNA: a tabela é gravada de novo sem esta coluna, que não "
                       "é da aplicação, e os valores que 2 registro(s) tinham nela se perderam "
                       "(CODIGOMSGSISTEMAESOCIAL: (3), (101))."));
  EXPECT_THAT(notices, Not(Contains(HasSubstr("CLI_INICIO"))));
  EXPECT_EQ(count("MENSAGEMSISTEMAESOCIAL", "CLI_INICIO is null or CLI_INICIO <> substring(DESCRICAO from 1 for 10)"),
            0);
  // Together with the check above this shows that the computed column is filled on every one of
  // the 862 reloaded rows.
  EXPECT_EQ(count("MENSAGEMSISTEMAESOCIAL", "CLI_INICIO is not null"), 862);
}

// Only the first two bars separate fields, so the one inside "S|-2418" belongs to the text. The
// bytes 0x96, 0x93 and 0x94 are a dash and curly quotes in Windows-1252 but control characters in
// ISO 8859-1, and the closing line break is not part of the text. A line that lacks the third
// field throws.
TEST(MessageCatalogue, IsWindows1252AndATextKeepsItsBars) {
  const auto messages = LerCatalogo("1691|99|1\xBA \x96 \x93S|-2418\x94\r\n");

  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].texto, "1º – “S|-2418”");
  EXPECT_THROW(LerCatalogo("1691|99\r\n"), Exception);
}

// The catalogue's text and status go over the customer's, and a notice names each code with what it held; the
// sample's message, whose text the catalogue lacks, keeps its text and takes the status without a word.
TEST_P(Release_21_8_3, TheCataloguesTextsAndStatusesOverTheCustomersAreTold) {
  insert("MENSAGEMSISTEMAESOCIAL", "CODIGOMSGSISTEMAESOCIAL, STATUSTRANSACAOESOCIAL, DESCRICAO",
         {{0, 12, "Meu texto para o erro 0"}, {4, 55, "Erro 4 do cliente"}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOMSGSISTEMAESOCIAL, STATUSTRANSACAOESOCIAL, DESCRICAO from MENSAGEMSISTEMAESOCIAL "
                 "where CODIGOMSGSISTEMAESOCIAL in (0, 3) order by 1"),
            (Rows{"0|99|Erro Não Catalogado.", "3|12|Mensagem de exemplo"}));
  // The count is 1 because only code 0 had its text replaced: the inserted code 4 is not in the
  // catalogue, and the sample's code 3 changes its status alone.
  EXPECT_THAT(notices,
              Contains(AllOf(testing::StartsWith("MENSAGEMSISTEMAESOCIAL: 1 código(s) receberam o texto e a "
                                                 "situação do catálogo do eSocial em lugar do que tinham: "),
                             HasSubstr("0 (era situação 12, \"Meu texto para o erro 0\")"),
                             testing::EndsWith("Os textos que tinham estão inteiros em DBMIG_TEXTOCLIENTE."))));
  // The replaced text is kept under the code as its key; code 3 kept its text, so it has no row
  // here.
  EXPECT_EQ(rows("select TABELA, COLUNA, CHAVE, TEXTO from DBMIG_TEXTOCLIENTE where TABELA = 'MENSAGEMSISTEMAESOCIAL'"),
            (Rows{"MENSAGEMSISTEMAESOCIAL|DESCRICAO|0|Meu texto para o erro 0"}));
}

// Form 2 is what an exercise gets unless it holds the company's latest option of another form. For
// 901 that option is form 3 of 2020-06-01, as the later one is form 2 itself. So 2020 gets 3,
// while 2019 gets 2 although it had an option of form 1.
TEST_P(Release_21_8_3, OnlyTheExerciseOfTheLatestOtherFormGetsIt) {
  insert("EMPRESA", "CODIGOEMPRESA", {{901}, {902}});
  insert("CFGEMPRESACTB", "CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC",
         {{901, 2019y / 1 / 1, 2019y / 12 / 31},
          {901, 2020y / 1 / 1, 2020y / 12 / 31},
          {902, 2020y / 1 / 1, 2020y / 12 / 31}});
  // The option of 902 falls on the last day of its exercise, which still counts as inside it.
  insert("OPCAOSPEDCTBDET", "CODIGOEMPRESA, DATAOPCAO, FORMAGERACAOPLANOCONTA",
         {{901, 2019y / 3 / 1, 1}, {901, 2020y / 6 / 1, 3}, {901, 2020y / 9 / 1, 2}, {902, 2020y / 12 / 31, 1}});

  upgrade();

  EXPECT_EQ(
      rows(
          "select FORMAGERACAOPLANOCONTA from CFGEMPRESACTB where CODIGOEMPRESA > 900 order by CODIGOEMPRESA, DATAINICIALEXERC"),
      (Rows{"2", "3", "1"}));
}

TEST_P(Release_21_8_3, BaseAdjustmentsTakeTheLatestEfdOptionAndOnlyTheJobPanelsSettingsGo) {
  // The options of establishment 3 are inserted out of date order: the latest, of 2021-09-01,
  // gives 3, whichever row came first or last. Establishment 2 has no option, so its adjustment
  // stays NULL.
  insert("OPCAOEFD", "CODIGOEMPRESA, CODIGOESTAB, DATAEFD, RECEITAENQUADEXCLUSAOBC",
         {{1, 1, 2021y / 8 / 1, 7}, {1, 3, 2019y / 1 / 1, 5}, {1, 3, 2021y / 9 / 1, 3}, {1, 3, 2020y / 1 / 1, 4}});
  insert("EFDAJUSTEBASECALCCONTRIBAPUR", "CODIGOEMPRESA, CODIGOESTAB, SEQ", {{1, 1, 901}, {1, 2, 902}, {1, 3, 903}});
  // Both settings belong to the same user, so the object's name alone decides which one goes.
  insert("CFGUSUARIO", "CODIGOUSUARIO, NOMEOBJETO", {{901, "nJOBSPAINELGrid"}, {901, "nPainelFolha"}});

  upgrade();

  EXPECT_EQ(
      rows(
          "select RECEITAENQUADEXCLUSAOBC, INCIDENCIAAJUSTECST from EFDAJUSTEBASECALCCONTRIBAPUR where SEQ > 900 order by SEQ"),
      (Rows{"7|1;2;3", "NULL|1;2;3", "3|1;2;3"}));
  EXPECT_EQ(row("select NOMEOBJETO from CFGUSUARIO where CODIGOUSUARIO = 901"), "nPainelFolha");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("CFGUSUARIO: o painel de jobs mudou"), HasSubstr("901"),
                                      HasSubstr("Foram excluídas 1 linha(s), de 1 objeto(s) (NOMEOBJETO: "
                                                "nJOBSPAINELGrid): usuário 901, nJOBSPAINELGrid."))));
}

// Operation 31970 ends on 2021-06-30 with all its lines. Ending the application's own line is the release's change;
// a line of the customer's under the operation, and an end that the customer gave the application's line, are told.
TEST_P(Release_21_8_3, EndingTheApplicationsLineOf31970TellsOnlyTheCustomersLines) {
  struct Case {
    const char* what;
    TDate applicationsEnd;
    // The lines that the notice must name, in SEQ order, each with the end it had. The opening
    // bracket is added further down, so "31970, 2) sem data final" becomes "(31970, 2) sem data
    // final".
    Rows told;
  };
  const Case cases[]{
      {"the application's line as it wrote it", SemDataFinal, {"31970, 2) sem data final"}},
      {"the application's line with an end of the customer's",
       2030y / 1 / 1,
       {"31970, 1) até 01/01/2030", "31970, 2) sem data final"}},
  };
  for (const auto& [what, applicationsEnd, told] : cases) {
    SCOPED_TRACE(what);
    // Each case needs a database from before the release, because the run of the previous case has
    // already ended the lines.
    use(databaseBefore(GetParam(), Sample::With, pluginOf("21.8.3")));
    execute(FormatSQL("update OPERACAOFISAJUSTE set DATAFINAL = %s where CODIGOOPERACAOFIS = 31970 and SEQ = 1",
                      applicationsEnd));
    CriarOperacaoFisAjuste(dm, 31970,
                           {.seq = 2, .kind = 1, .start = 2019y / 1 / 1, .adjustmentCode = "10000999", .state = "SC"});
    notices.clear();

    upgrade();

    // The rows end alike in both cases; what sets the cases apart is the notice.
    EXPECT_EQ(rows("select SEQ, DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 31970 order by SEQ"),
              (Rows{"1|2021-06-30", "2|2021-06-30"}));
    std::vector<std::string> keys;
    for (const std::string& key : told) keys.push_back("(" + key);
    EXPECT_THAT(notices, Contains(Format("OPERACAOFISAJUSTE: %d registro(s) encerrado(s) em 30/06/2021 "
                                         "(CODIGOOPERACAOFIS, SEQ: %s).",
                                         static_cast<int>(told.size()), Join(keys, ", "))));
  }
}

}  // namespace
}  // namespace tests
